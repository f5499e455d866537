// Script and template view of the flying reward icons.
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "ui/WidgetTypes.h"
#include "ui/widgets/UICollectRes.h"

namespace widgets {

// Members are given as pointers without a name string, so the outside view uses their C++
// spelling, Trans_FormList and MoveToPackge included. Renaming one here changes what scripts must
// write.
void RegisterCollectResTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Pelk::UICollectRes;

    // No flags are passed, so all entries take the default visibility. Code in UICollectRes must
    // expect its lists and targets to be replaced from outside between calls.
    Class<UICollectRes, engine::Behaviour>(reg, UICollectRes::kTypeName)
        .Field<&UICollectRes::Obj_Clone>()
        .Field<&UICollectRes::TransformTarget>()
        .Field<&UICollectRes::Trans_FormList>()
        .Field<&UICollectRes::Trans_SpecFromList>()
        .Field<&UICollectRes::Trans_ToList>()
        .Field<&UICollectRes::Obj_List>()
        .Field<&UICollectRes::Anim_Play>()
        .Field<&UICollectRes::Anim_Car>()
        .Field<&UICollectRes::img>()
        .Method<&UICollectRes::StartFly>()
        .Method<&UICollectRes::FlySpecialReward>()
        .Method<&UICollectRes::MoveAll>()
        .Method<&UICollectRes::MoveToPackge>()
        .Method<&UICollectRes::ResetData>();
}

}  // namespace widgets
