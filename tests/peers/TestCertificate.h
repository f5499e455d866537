// A throw-away self-signed certificate for TLS peers, made fresh for each test run.
#pragma once

#include <filesystem>

#include "support/TempDir.h"

namespace vtest {

/// A new RSA key and a self-signed certificate for "127.0.0.1" (name and IP address), valid for a day,
/// written as PEM files into a temporary folder that goes away with the object. Trusting CertFile() as a
/// CA makes the peer acceptable; the system store never trusts it.
class TestCertificate {
public:
    TestCertificate();
    const std::filesystem::path& CertFile() const { return m_cert; }
    const std::filesystem::path& KeyFile() const { return m_key; }
    bool Valid() const { return m_valid; }

private:
    TempDir m_dir;
    std::filesystem::path m_cert;
    std::filesystem::path m_key;
    bool m_valid = false;
};

}  // namespace vtest
