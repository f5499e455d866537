// Script view of the file facade, the digests and the small utilities. Byte arrays are Lua strings.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/script/Bind.h"
#include "framework/FrameworkTypes.h"
#include "framework/io/Hash.h"
#include "framework/io/Util.h"
#include "framework/io/VFS.h"

namespace Vorlin {

namespace {
namespace fs = std::filesystem;

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
// The string takes the vector's length, so zero bytes stay part of the data.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Compares whole path components, not characters. With root /data/app, the path /data/app/x gives
// "x" and passes, the root itself gives "." and passes, and /data/app2 gives "../app2" and fails.
// An empty result means that no relative path exists, which also counts as outside. Both arguments
// must be resolved beforehand, since links are not followed here.
bool Within(const fs::path& path, const fs::path& root) {
    const fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// Reads nothing: it throws unless scripts may read the path, so it has to run before the file call
// it guards.
void Read(std::string_view path) {
    CheckScriptPath(path, false);
}
// The stricter counterpart for calls that create, change or remove something; the read-only data
// folder does not pass.
void Write(std::string_view path) {
    CheckScriptPath(path, true);
}
}  // namespace

// Scripts are downloaded content: the files they touch stay inside the app's own folders. Links are followed
// before the test, so a link inside the folder cannot lead a write out of it.
void CheckScriptPath(std::string_view path, bool forWriting) {
    // An empty path names no file. The file calls behind this check deal with it themselves: the
    // existence tests answer false, the others throw.
    if (path.empty()) return;
    // weakly_canonical resolves the part of the path that exists and normalizes the rest as text,
    // so a file about to be created can be tested too. A relative path is first taken against the
    // current folder, because the roots it is compared with are absolute.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(path)));
    // The root is resolved as well: if it were reached through a link, a resolved path would
    // otherwise not match it.
    if (Within(resolved, fs::weakly_canonical(engine::Application::PersistentDataPath()))) return;
    if (!forWriting && Within(resolved, fs::weakly_canonical(engine::Application::ReadOnlyDataPath())))
        return;
    throw std::invalid_argument("'" + std::string(path) + "' lies outside the " +
                                (forWriting ? "persistent data folder" : "data folders"));
}

void RegisterIoTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using SV = std::string_view;

    // The wrappers that touch the disk check their paths first, then call the facade.
    // GetDirectoryName goes without a check because it works on the text alone.
    Static(reg, "Vorlin.VFS")
        .StaticMethod<[](SV path) { return VFS::GetDirectoryName(path); }>("GetDirectoryName")
        .StaticMethod<[](SV path) {
            Read(path);
            return VFS::ExistsDirectory(path);
        }>("ExistsDirectory")
        .StaticMethod<[](SV path) {
            Write(path);
            VFS::CreateDirectory(path);
        }>("CreateDirectory")
        .StaticMethod<[](SV path, bool recursive) {
            Write(path);
            VFS::DeleteDirectory(path, recursive);
        }>("DeleteDirectory")
        .StaticMethod<[](SV path) {
            Read(path);
            return VFS::ExistsFile(path);
        }>("ExistsFile")
        .StaticMethod<[](SV path) {
            Write(path);
            VFS::DeleteFile(path);
        }>("DeleteFile")
        .StaticMethod<[](SV source, SV dest, bool overwrite) {
            Read(source);
            Write(dest);
            VFS::Copy(source, dest, overwrite);
        }>("Copy")
        .StaticMethod<[](SV source, SV dest) {
            // Moving takes the source away from its folder, so the source needs write access here,
            // whereas Copy asks for read access to it.
            Write(source);
            Write(dest);
            VFS::Move(source, dest);
        }>("Move")
        .StaticMethod<[](SV path) {
            Read(path);
            return AsString(VFS::ReadAllBytes(path));
        }>("ReadAllBytes")
        .StaticMethod<[](SV path) {
            Read(path);
            return VFS::ReadAllText(path);
        }>("ReadAllText")
        .StaticMethod<[](SV path, SV bytes) {
            Write(path);
            VFS::WriteAllBytes(path, Bytes(bytes));
        }>("WriteAllBytes")
        .StaticMethod<[](SV path, SV contents) {
            Write(path);
            VFS::WriteAllText(path, contents);
        }>("WriteAllText")
        .StaticMethod<[](SV path, SV bytes, std::function<void(bool)> callback) {
            Write(path);
            VFS::WriteAllBytesAsync(path, Bytes(bytes), callback);
        }>("WriteAllBytesAsync")
        .StaticMethod<[](SV path) {
            Read(path);
            return VFS::FileHash(path);
        }>("FileHash");

    Static(reg, "Vorlin.Hash")
        .StaticMethod<[](SV buffer) { return Hash::MD5Sum(buffer); }>("MD5Sum")
        .StaticMethod<[](SV path) {
            // Hash::FileMD5 opens whatever path it is given, so this second way to hash a file
            // needs the same check as VFS.FileHash.
            Read(path);
            return Hash::FileMD5(path);
        }>("FileMD5")
        .StaticMethod<[](SV bytes) { return Hash::HexEncode(Bytes(bytes)); }>("HexEncode");

    // These helpers work on the values passed in and open no files, so no path check is made.
    // Compressed data returns as a string that may contain zero bytes.
    Static(reg, "Vorlin.Util")
        .StaticMethod<[](SV v1, SV v2) { return Util::VersionCompare(v1, v2); }>("VersionCompare")
        .StaticMethod<[](SV file, SV start) { return Util::MakeRelativePath(file, start); }>(
            "MakeRelativePath")
        .StaticMethod<[](SV buffer) { return AsString(Util::GZipCompress(Bytes(buffer))); }>("GZipCompress")
        // A Lua table cannot be viewed without a copy; the script gets the same strings in a new list.
        .StaticMethod<[](const std::vector<std::string>& args) { return args; }>("ToEnumerableString");
}

}  // namespace Vorlin
