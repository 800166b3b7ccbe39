/*
 * Builds channel controls from a model file or a data item, writes them back and evaluates them.
 * Both ways of building look up a channel's class, by type id or by name, put the new instance
 * into its slot through Replace and only then fill it. The limb control lets the channel control
 * do its part first in Load, Save, Create and Transform, then deals with its own on/off channel,
 * so its data follows that of the four key channels.
 */
#include "engine/anim/AnimControlRepl.h"

#include <cmath>

#include "engine/anim/AnimChannel.h"
#include "engine/anim/ModelAnim.h"
#include "engine/anim/bones/BoneTarget.h"
#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelFile.h"

cModelReplicator cAnimControlRepl::s_Replicator("AnimControlRepl", cAnimControlRepl::CreateModel,
                                                &cAnimControl::s_Replicator);
cModelReplicator cAnimControlLimb::s_Replicator("AnimControlLimb", cAnimControlLimb::CreateModel,
                                                &cAnimControlRepl::s_Replicator);

namespace {

// The registered class name of a channel child: the first text of its "anim_channel_class".
const char* ChannelClassName(cDataItemNode* channel)
{
    cDataItem* item = channel->Get("anim_channel_class", nullptr, false);
    // An item without values is turned away before its first one is read; CreateChannel takes the
    // null as a failure.
    if (!item || (item->GetType() != cDataItem::STRING && item->GetType() != cDataItem::LITERAL) ||
        item->GetCount() < 1)
        return nullptr;
    return static_cast<cDataItemLiteral*>(item)->m_Values[0];
}

// The limb-target bone takes its transform space from the switch; bones of other kinds have none.
void SwitchLimbSpace(cBoneStatic* bone, int space)
{
    // The kind test guards the downcast: a null bone or one of another kind is passed over.
    if (bone && bone->IsKindOf("BoneLimbTarget"))
        static_cast<cBoneLimbTarget*>(bone)->SetTransformSpace(uint32_t(space));
}

} // namespace

void* cAnimControlRepl::CreateModel()
{
    auto* control = new cAnimControlRepl;
    NewHelper(control);
    return control;
}

cAnimControlRepl::~cAnimControlRepl()
{
    // Going through Replace means that destroying a control counts as a key change too.
    for (cAnimChannelBase** slot : { &m_pPosChannel, &m_pRotChannel, &m_pScaleChannel, &m_pVisChannel })
        Replace(slot, nullptr);
}

void cAnimControlRepl::Replace(cAnimChannelBase** slot, cAnimChannelBase* channel)
{
    // Setting the channel that is already held must not destroy it, hence the comparison.
    if (*slot && *slot != channel)
        (*slot)->Destroy();
    *slot = channel;
    // Noted on each call, even when the slot ends up as it was, so that flat key copies made
    // earlier are not used with changed channels.
    NoteAnimKeysChanged();
}

uint16_t cAnimControlRepl::Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                     cBoneStatic* bone)
{
    return TransformChannels(t, position, rotation, scale, bone);
}

int cAnimControlRepl::CreateChannel(cDataItemNode* pNode, const char* childName, cAnimChannelBase** slot)
{
    cDataItem* child = pNode->Get(childName, nullptr, false);
    if (!child)
        return 1;
    if (child->GetType() != cDataItem::NODE)
        return 0;
    auto* node = static_cast<cDataItemNode*>(child);
    const char* className = ChannelClassName(node);
    cAnimChannelBase* channel = className ? CreateInstanceByName<cAnimChannelBase>(className) : nullptr;
    if (!channel)
        return 0;
    // The slot takes the channel before it is filled: if Create fails, the control still owns it
    // and destroys it later.
    Replace(slot, channel);
    return channel->Create(node) ? 1 : 0;
}

int cAnimControlRepl::Create(cDataItemNode* pNode, uint8_t mask)
{
    if (!pNode)
        return 0;
    // The mask picks the children that are looked at. With mask 5 only position (1) and scale (4)
    // are read, and the rotation and visibility slots keep what they held.
    const struct
    {
        uint8_t bit;
        const char* name;
        cAnimChannelBase** slot;
    } channels[] = {
        { MASK_POS, "anim_channel_pos", &m_pPosChannel },
        { MASK_ROT, "anim_channel_rot", &m_pRotChannel },
        { MASK_SCALE, "anim_channel_scale", &m_pScaleChannel },
        { MASK_VIS, "anim_channel_vis", &m_pVisChannel },
    };
    for (const auto& channel : channels)
        if ((mask & channel.bit) && !CreateChannel(pNode, channel.name, channel.slot))
            return 0;
    return 1;
}

void cAnimControlRepl::LoadChannel(cModelFileLoad* file, cAnimChannelBase** slot) const
{
    const uint16_t typeId = file->ReadU16();
    const cModelReplicator* replicator = cModelReplicator::Find(typeId);
    if (!replicator) {
        Printf(CH_MESHMAN, "%s: channel type id %04x names no registered class\n", GetClassType(), typeId);
        // This must not return, since the next test goes through the replicator, which is null
        // here.
        ModelErrorExit();
    }
    // The id comes from the file and can name any registered class, so the kind is tested before
    // an instance is made and cast to a channel.
    if (!replicator->IsKindOf(&cAnimChannelBase::s_Replicator)) {
        Printf(CH_MESHMAN, "%s: channel type id %04x names %s, which is no animation channel\n", GetClassType(),
               typeId, replicator->GetName());
        ModelErrorExit();
    }
    // Held before it loads, so that a refused record leaves nothing behind.
    auto* channel = static_cast<cAnimChannelBase*>(replicator->CreateInstance());
    Replace(slot, channel);
    channel->Load(file);
}

bool cAnimControlRepl::Load(cModelFileLoad* file)
{
    // The records follow in the order of these tests, which must stay the same as the order of the
    // array in Save. A mask of 9 is followed by the position record, then the visibility record.
    const uint16_t mask = file->ReadU16();
    if (mask & MASK_POS)
        LoadChannel(file, &m_pPosChannel);
    if (mask & MASK_ROT)
        LoadChannel(file, &m_pRotChannel);
    if (mask & MASK_SCALE)
        LoadChannel(file, &m_pScaleChannel);
    if (mask & MASK_VIS)
        LoadChannel(file, &m_pVisChannel);
    return true;
}

bool cAnimControlRepl::Save(cModelFileSave* file)
{
    cAnimControl::Save(file);
    // Built from the slots in use: a control with only rotation and scale channels writes 2 + 4 =
    // 6, then those two records.
    const uint16_t mask = uint16_t((m_pPosChannel ? MASK_POS : 0) | (m_pRotChannel ? MASK_ROT : 0) |
                                   (m_pScaleChannel ? MASK_SCALE : 0) | (m_pVisChannel ? MASK_VIS : 0));
    file->WriteU16(mask);
    for (cAnimChannelBase* channel : { m_pPosChannel, m_pRotChannel, m_pScaleChannel, m_pVisChannel })
        if (channel)
            channel->Save(file);
    return file->IsOk();
}

void* cAnimControlLimb::CreateModel()
{
    auto* control = new cAnimControlLimb;
    NewHelper(control);
    return control;
}

cAnimControlLimb::~cAnimControlLimb()
{
    // Only the on/off channel is dropped here; the base destructor runs next and drops the other
    // four.
    Replace(&m_pOnOffChannel, nullptr);
}

bool cAnimControlLimb::GetTransformSpace(float t, int* space) const
{
    if (!m_pOnOffChannel)
        return false;
    // A channel that writes nothing leaves 255, which gives space 1.
    uint8_t v = 255;
    m_pOnOffChannel->GetValue(NormalizedTime(t), &v);
    // Above 128, where visibility already shows the bone at 128.
    *space = v > 128 ? 1 : 0;
    return true;
}

uint16_t cAnimControlLimb::Transform(float t, tVect3* position, tQuaternion* rotation, tVect3* scale,
                                     cBoneStatic* bone)
{
    const uint16_t mask = cAnimControlRepl::Transform(t, position, rotation, scale, bone);
    int space = 0;
    // Without an on/off channel the bone keeps the transform space it had.
    if (GetTransformSpace(t, &space))
        SwitchLimbSpace(bone, space);
    return mask;
}

int cAnimControlLimb::Create(cDataItemNode* pNode, uint8_t mask)
{
    if (!cAnimControlRepl::Create(pNode, mask))
        return 0;
    // The mask has no bit for the on/off channel, so its child is looked for whatever the mask,
    // once the other channels have succeeded.
    return CreateChannel(pNode, "anim_channel_onoff", &m_pOnOffChannel);
}

bool cAnimControlLimb::Load(cModelFileLoad* file)
{
    cAnimControlRepl::Load(file);
    uint8_t flag = 0;
    // Save writes the flag with or without a channel, so it is read in both cases; any value but 0
    // means that a record follows.
    file->Read(&flag, 1);
    if (flag)
        LoadChannel(file, &m_pOnOffChannel);
    return true;
}

bool cAnimControlLimb::Save(cModelFileSave* file)
{
    cAnimControlRepl::Save(file);
    const uint8_t flag = m_pOnOffChannel ? 1 : 0;
    file->Write(&flag, 1);
    if (m_pOnOffChannel)
        m_pOnOffChannel->Save(file);
    return file->IsOk();
}
