// Script view of the input facade, the touches and the gesture notices. Scripts read input; injecting it
// belongs to the runner and the tests.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/input/UIHitTest.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

// Touches and notices are records copied out to scripts.
template <>
struct engine::script::IsScriptValue<engine::Touch> : std::true_type {};
// A specialisation must be declared before its first use instantiates the trait, so these stand
// above RegisterInputTypes.
template <>
struct engine::script::IsScriptValue<engine::FingerTap> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::FingerDrag> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::FingerPinch> : std::true_type {};

namespace engine {

// Enters the enums, records and static classes into reg through builders whose calls chain.
// Bindings of ordinary members give only the pointer, while those made from a lambda also pass the
// script name, since a lambda has none of its own.
void RegisterInputTypes(script::TypeRegistry& reg) {
    using namespace script;

    // Each script name is a separate string, so renaming an enumerator in C++ leaves the name
    // scripts use unchanged until the string is edited too.
    Enum<TouchPhase>(reg, "TouchPhase")
        .Value("Began", TouchPhase::Began)
        .Value("Moved", TouchPhase::Moved)
        .Value("Stationary", TouchPhase::Stationary)
        .Value("Ended", TouchPhase::Ended)
        .Value("Canceled", TouchPhase::Canceled);
    {
        // The builder gets a name because three loops add to it after the first chain; the braces
        // end its life before Touch is registered.
        auto keys = Enum<KeyCode>(reg, "KeyCode");
        keys.Value("None", KeyCode::None)
            .Value("Backspace", KeyCode::Backspace)
            .Value("Tab", KeyCode::Tab)
            .Value("Return", KeyCode::Return)
            .Value("Escape", KeyCode::Escape)
            .Value("Space", KeyCode::Space)
            .Value("Delete", KeyCode::Delete)
            .Value("UpArrow", KeyCode::UpArrow)
            .Value("DownArrow", KeyCode::DownArrow)
            .Value("RightArrow", KeyCode::RightArrow)
            .Value("LeftArrow", KeyCode::LeftArrow)
            .Value("Insert", KeyCode::Insert)
            .Value("Home", KeyCode::Home)
            .Value("End", KeyCode::End)
            .Value("PageUp", KeyCode::PageUp)
            .Value("PageDown", KeyCode::PageDown)
            .Value("RightShift", KeyCode::RightShift)
            .Value("LeftShift", KeyCode::LeftShift)
            .Value("RightControl", KeyCode::RightControl)
            .Value("LeftControl", KeyCode::LeftControl)
            .Value("RightAlt", KeyCode::RightAlt)
            .Value("LeftAlt", KeyCode::LeftAlt);
        static const char* const kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                              "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        // Counts up from Alpha0, so the ten digit codes must be consecutive in KeyCode: i = 3
        // pairs "Alpha3" with Alpha0 + 3. The cast would hide a gap in the enum from the compiler.
        for (int i = 0; i < 10; ++i)
            keys.Value(kDigits[i], static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
        // Order matters, because a name's index is its offset from KeyCode::A. Static storage
        // keeps the array alive after the call returns.
        static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                               "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                               "S", "T", "U", "V", "W", "X", "Y", "Z"};
        // Index 2 gives "C" the code A + 2. The bound is a literal and has to change along with
        // the table.
        for (int i = 0; i < 26; ++i)
            keys.Value(kLetters[i], static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
        static const char* const kFunction[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
        // The index is one less than the key's number: i = 9 registers "F10" as F1 + 9.
        for (int i = 0; i < 12; ++i)
            keys.Value(kFunction[i], static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i));
    }

    Class<Touch>(reg, "Touch")
        .ReadOnlyField<&Touch::fingerId>()
        .ReadOnlyField<&Touch::position>()
        .ReadOnlyField<&Touch::deltaPosition>()
        .ReadOnlyField<&Touch::deltaTime>()
        .ReadOnlyField<&Touch::phase>();

    // Each StaticProperty here is given a getter alone, unlike the thresholds of Gestures below,
    // which pass a setter as well.
    Static(reg, "Input")
        .StaticProperty<&Input::touchCount>()
        .StaticProperty<&Input::touches>()
        .StaticMethod<&Input::GetTouch>()
        .StaticProperty<&Input::mousePosition>()
        .StaticProperty<&Input::mouseScrollDelta>()
        .StaticMethod<&Input::GetMouseButton>()
        .StaticMethod<&Input::GetMouseButtonDown>()
        .StaticMethod<&Input::GetMouseButtonUp>()
        .StaticMethod<&Input::GetKey>()
        .StaticMethod<&Input::GetKeyDown>()
        .StaticMethod<&Input::GetKeyUp>()
        .StaticProperty<&Input::anyKey>()
        .StaticProperty<&Input::anyKeyDown>();

    // IsOverUI goes through a lambda that takes the tap by const reference, so the call can read
    // the record but not assign its fields.
    Class<FingerTap>(reg, "FingerTap")
        .ReadOnlyField<&FingerTap::fingerId>()
        .ReadOnlyField<&FingerTap::screenPosition>()
        .ReadOnlyField<&FingerTap::startScreenPosition>()
        .ReadOnlyField<&FingerTap::duration>()
        .Method<[](const FingerTap& t) { return t.IsOverUI(); }>("IsOverUI");
    Class<FingerDrag>(reg, "FingerDrag")
        .ReadOnlyField<&FingerDrag::fingerId>()
        .ReadOnlyField<&FingerDrag::screenPosition>()
        .ReadOnlyField<&FingerDrag::startScreenPosition>()
        .ReadOnlyField<&FingerDrag::delta>()
        .ReadOnlyField<&FingerDrag::fingerCount>()
        .ReadOnlyField<&FingerDrag::canceled>();
    Class<FingerPinch>(reg, "FingerPinch")
        .ReadOnlyField<&FingerPinch::fingerA>()
        .ReadOnlyField<&FingerPinch::fingerB>()
        .ReadOnlyField<&FingerPinch::center>()
        .ReadOnlyField<&FingerPinch::scaleDelta>()
        .ReadOnlyField<&FingerPinch::distanceDelta>();

    // The setters assign through settings(), so a script's write changes the settings shared by
    // all users of Gestures. The value is stored as passed, with no range check.
    Static(reg, "Gestures")
        .StaticEvent<&Gestures::onFingerTap>()
        .StaticEvent<&Gestures::onDragBegin>()
        .StaticEvent<&Gestures::onDrag>()
        .StaticEvent<&Gestures::onDragEnd>()
        .StaticEvent<&Gestures::onPinch>()
        .StaticProperty<[] { return Gestures::settings().dragThreshold; },
                        [](float v) { Gestures::settings().dragThreshold = v; }>("dragThreshold")
        .StaticProperty<[] { return Gestures::settings().tapMaxDuration; },
                        [](float v) { Gestures::settings().tapMaxDuration = v; }>("tapMaxDuration");

    Static(reg, "UIHitTest").StaticMethod<&UIHitTest::IsOverUI>().StaticMethod<&UIHitTest::Topmost>();
    // Passes the same registry on, so one call to RegisterInputTypes covers the finger types too.
    RegisterFingerTypes(reg);
}

}  // namespace engine
