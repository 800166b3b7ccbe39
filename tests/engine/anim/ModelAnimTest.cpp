// Animations and blenders: their records, clones, sub-animation weights and
// references, bound samples and the binding of controls to a part's bones.

#include "engine/anim/ModelAnim.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/anim/AnimBlendControl.h"
#include "engine/anim/AnimControl.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ModelPart.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"
#include "engine/model/ModelFile.h"
#include "support/LogCapture.h"
#include "support/Raises.h"

namespace {

// Held only around calls that are meant to fail an assert, so that they return and the test can
// check that nothing changed.
struct tContinueAsserts
{
    tContinueAsserts() { setenv("TOLVAR_ASSERT_ANSWER", "yes", 1); }
    ~tContinueAsserts() { unsetenv("TOLVAR_ASSERT_ANSWER"); }
};

// A control that writes a fixed position.
class cPosControl : public cAnimControl
{
public:
    explicit cPosControl(const tVect3& pos) : m_Pos(pos) {}
    // Reports only the position as written; the other outputs stay untouched, and the returned
    // mask tells the caller so.
    uint16_t Transform(float t, tVect3* position, tQuaternion*, tVect3*, cBoneStatic*) override
    {
        // Keeps the time of each call, so a test can check both the time a blender passes down and
        // whether it asked at all.
        m_Times.push_back(t);
        *position = m_Pos;
        return MASK_POS;
    }
    tVect3 m_Pos;
    std::vector<float> m_Times;
};

template <class T>
T* Make()
{
    // The cast is unchecked, so T has to be the very class whose CreateModel is called, not one
    // that inherits it.
    return static_cast<T*>(T::CreateModel());
}

// A bone animation with own plain controls in the given slots.
cModelAnimBone* BoneAnim(const char* name, float length, const std::vector<bool>& slots)
{
    auto* anim = Make<cModelAnimBone>();
    anim->SetName(name);
    anim->m_fLength = length;
    anim->Create(uint16_t(slots.size()));
    for (size_t i = 0; i < slots.size(); i++)
        if (slots[i]) {
            // Slots marked false get no control and stay null, which is saved as kind 0.
            auto* control = static_cast<cAnimControl*>(cAnimControl::CreateModel());
            // The owner tells an animation's own controls from those it merely shares, so it is
            // set before the control goes into its slot.
            control->m_pOwner = anim;
            anim->SetControl(int(i), control);
        }
    return anim;
}

// Copies the bytes out, because the buffer belongs to the file object that ends with this
// function.
std::vector<uint8_t> Saved(cModelAnim* anim)
{
    cModelFileSaveMem file;
    anim->Save(&file);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Creates the animation of the record by its type id and loads it.
cModelAnim* Loaded(const std::vector<uint8_t>& bytes, cModelAnim* base = nullptr)
{
    cModelFileLoadMem reader(bytes.data(), uint32_t(bytes.size()));
    // The type id at the front of the record picks the class; Load then reads what follows it.
    auto* anim = CreateInstanceFromFile<cModelAnim>(&reader);
    if (!anim)
        return nullptr;
    // The base has to be set before Load, which resolves shared control entries against it while
    // reading.
    anim->m_pBaseAnim = base;
    anim->Load(&reader);
    // A record must be used up exactly; bytes left over mean that Save and Load disagree about the
    // layout.
    EXPECT_EQ(reader.GetRemaining(), 0u);
    return anim;
}

// Low byte first: 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>* out, uint16_t v)
{
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

// Writes the float's bit pattern low byte first, so 1.0 (0x3F800000) becomes 00 00 80 3F.
void PutF32(std::vector<uint8_t>* out, float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int k = 0; k < 4; k++)
        out->push_back(uint8_t(bits >> (8 * k)));
}

// The head of a bone animation record named "x" of length 1, up to its control count.
std::vector<uint8_t> BoneRecordHead(uint16_t count)
{
    std::vector<uint8_t> out;
    // The order has to match what Load reads: type id, name length and name, two single bytes,
    // five floats as in a plain record, then two more floats and the control count. With the name
    // "x" that makes 36 bytes before the first control entry.
    PutU16(&out, cModelAnimBone::s_Replicator.GetTypeId());
    out.push_back(1);
    out.push_back('x');
    out.push_back(1);
    out.push_back(0);
    PutF32(&out, 1.0f);
    PutF32(&out, 1.0f);
    for (int k = 0; k < 3; k++)
        PutF32(&out, 0.0f);
    PutF32(&out, 0.1f);
    PutF32(&out, 0.2f);
    PutU16(&out, count);
    return out;
}

} // namespace

// The ids are stored in records and choose the class to create, so they are pinned as numbers
// here. A class whose id changes could no longer be found from records already written.
TEST(ModelAnim, TypeIdsAreTheLowBitsOfTheNamesCrc)
{
    EXPECT_EQ(cModelAnim::s_Replicator.GetTypeId(), 0xC53C);
    EXPECT_EQ(cModelAnimBone::s_Replicator.GetTypeId(), 0x341F);
    EXPECT_EQ(cModelAnimBlender::s_Replicator.GetTypeId(), 0x818A);
    EXPECT_EQ(cModelPart::s_Replicator.GetTypeId(), 0xD1A1);
}

TEST(ModelAnim, APlainRecordIs29BytesAndReadsBack)
{
    auto* anim = Make<cModelAnim>();
    anim->SetName("walk");
    anim->m_fLength = 2.0f;
    anim->m_vVelocity = tVect3(0, 0, 1.5f);
    const std::vector<uint8_t> bytes = Saved(anim);
    // Two bytes of type id, one of name length, four for "walk", two single bytes and five floats:
    // 2 + 1 + 4 + 2 + 20 = 29.
    EXPECT_EQ(bytes.size(), 29u);
    cModelAnim* back = Loaded(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetClassType(), "ModelAnim");
    EXPECT_STREQ(back->GetName(), "walk");
    EXPECT_EQ(back->m_bLoop, 1);
    EXPECT_EQ(back->m_byVariant, 0);
    EXPECT_EQ(back->m_fSpeed, 1.0f);
    EXPECT_EQ(back->m_fLength, 2.0f);
    EXPECT_EQ(back->m_vVelocity.z, 1.5f);
    // Saving the loaded copy again also covers fields that the checks above don't name.
    EXPECT_EQ(Saved(back), bytes);
    back->Destroy();
    anim->Destroy();
}

TEST(ModelAnim, ABoneRecordLogsItsSpeedAndReloadsByteIdentical)
{
    cModelAnimBone* anim = BoneAnim("walk", 2.0f, { true, false, true });
    anim->m_fSpeed = 2.0f;
    anim->m_vVelocity = tVect3(0, 0, 1.5f);
    anim->m_fBlendIn = 0.25f;
    test::cLogCapture log;
    const std::vector<uint8_t> bytes = Saved(anim);
    // The logged speed is the velocity's length times the play speed, 1.5 * 2 = 3.00, while the
    // length of 2 seconds is printed unscaled.
    EXPECT_TRUE(log.Has("Write anim  3 2.000s 3.00m/s \"walk\"\n")) << log.Get();
    auto* back = static_cast<cModelAnimBone*>(Loaded(bytes));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_wControlCount, 3);
    // Kind 1 is a control stored in the record itself, kind 0 an empty slot; the gap in the middle
    // must not shift the third control.
    const uint8_t kinds[] = { 1, 0, 1 };
    for (uint16_t i = 0; i < 3; i++)
        EXPECT_EQ(back->GetControlKind(i), kinds[i]) << i;
    // Loading has to make the new animation the owner of the controls it created.
    EXPECT_EQ(back->GetControl(0)->m_pOwner, back);
    EXPECT_EQ(back->m_fBlendIn, 0.25f);
    EXPECT_EQ(Saved(back), bytes);
    back->Destroy();
    anim->Destroy();
}

TEST(ModelAnim, SharedEntriesTakeTheBasesControlsWhereItHasThem)
{
    cModelAnimBone* base = BoneAnim("base", 1.0f, { true, true, false, true });
    // Six entries of kind 2, which carry no data of their own, against a base with four slots of
    // which slot 2 is empty.
    std::vector<uint8_t> record = BoneRecordHead(6);
    for (int i = 0; i < 6; i++)
        record.push_back(2);
    for (cModelAnim* from : { static_cast<cModelAnim*>(base), static_cast<cModelAnim*>(nullptr) }) {
        auto* anim = static_cast<cModelAnimBone*>(Loaded(record, from));
        ASSERT_NE(anim, nullptr);
        for (int i = 0; i < 6; i++) {
            // Entries 4 and 5 lie past the base's slots and become null, slot 2 is null because
            // the base has nothing there, and without a base all six are null.
            cAnimControl* want = from && i < 4 ? base->GetControl(i) : nullptr;
            EXPECT_EQ(anim->GetControl(i), want) << i;
        }
        // The shared controls stay the base's.
        anim->Destroy();
    }
    // Reads through the control after the sharing animation is gone, which works only if that
    // animation left it alone.
    EXPECT_EQ(base->GetControl(3)->m_pOwner, base);
    base->Destroy();
}

TEST(ModelAnim, DamagedControlEntriesRefuseTheRecord)
{
    // Kinds 0, 1 and 2 exist, so 3 is refused. The id bytes are low byte first: 34 12 is an id
    // nobody registered, and 3C C5 is the id of ModelAnim itself, a registered class of the wrong
    // sort.
    const struct { std::vector<uint8_t> entry; const char* message; } cases[] = {
        { { 3 }, "control 0 has kind 3" },
        { { 1, 0x34, 0x12 }, "control type id 1234 names no registered class" },
        { { 1, 0x3C, 0xC5 }, "control type id c53c names ModelAnim, which is no animation control" },
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> record = BoneRecordHead(1);
        record.insert(record.end(), c.entry.begin(), c.entry.end());
        test::cLogCapture log;
        cModelFileLoadMem reader(record.data(), uint32_t(record.size()));
        auto* anim = CreateInstanceFromFile<cModelAnim>(&reader);
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(test::RaisesError([&] { anim->Load(&reader); })) << c.message;
        EXPECT_TRUE(log.Has(c.message)) << log.Get();
        // The object exists before its entries are read, so after a refused load the caller still
        // has to destroy it.
        anim->Destroy();
    }
}

TEST(ModelAnim, ClonesShareWhatTheFirstOwns)
{
    cModelAnimBone* source = BoneAnim("walk", 1.0f, { true, true });
    source->m_pBounds = static_cast<tAABB*>(cDebugSystem::SafeMalloc(sizeof(tAABB)));
    source->m_wBoundCount = 1;
    cModelAnim* first = source->Clone();
    cModelAnim* second = first->Clone();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetClassType(), "ModelAnimBone");
    EXPECT_EQ(first->m_pCloneSource, source);
    // A clone of a clone refers to the first animation, not to the one in between, so the two
    // clones don't depend on each other.
    EXPECT_EQ(second->m_pCloneSource, source);
    // Compares the pointers, not the text: the clones use the source's own name string, and the
    // control table below is shared in the same way. The source therefore has to outlive them.
    EXPECT_EQ(second->GetName(), source->GetName());
    EXPECT_EQ(static_cast<cModelAnimBone*>(second)->m_ppControls, source->m_ppControls);
    second->Destroy();
    first->Destroy();
    // Still whole: a freed table or control would trip the address checks.
    EXPECT_STREQ(source->GetName(), "walk");
    EXPECT_EQ(source->GetControl(1)->m_pOwner, source);
    EXPECT_EQ(source->m_pBounds[0].min.x, source->m_pBounds[0].min.x);
    source->Destroy();
}

TEST(ModelAnim, BlenderClonesOwnTheirNestedBlenders)
{
    cModelAnimBone* leaf = BoneAnim("leaf", 1.0f, { true });
    auto* inner = Make<cModelAnimBlender>();
    inner->SetSubAnimCount(1);
    inner->SetSubAnim(0, leaf);
    inner->Create();
    auto* outer = Make<cModelAnimBlender>();
    outer->SetSubAnimCount(2);
    outer->SetSubAnim(0, inner);
    outer->SetSubAnim(1, leaf);
    outer->SetSubAnimWeight(1, 0.5f);

    auto* clone = static_cast<cModelAnimBlender*>(outer->Clone());
    ASSERT_EQ(clone->m_wSubAnimCount, 2);
    EXPECT_NE(clone->m_ppSubAnims[0], inner);
    // A nested blender is cloned along with the outer one, while the plain leaf below is shared as
    // it is.
    EXPECT_EQ(clone->m_ppSubAnims[0]->m_pCloneSource, inner);
    EXPECT_EQ(clone->m_ppSubAnims[1], leaf);
    EXPECT_EQ(clone->m_pWeights[1], 0.5f);
    EXPECT_NE(clone->m_pWeights, outer->m_pWeights);
    // The weights are the clone's own array, so changing a mix on one instance must not reach the
    // original.
    clone->m_pWeights[1] = 3.0f;
    EXPECT_EQ(outer->m_pWeights[1], 0.5f);
    clone->Destroy();
    outer->Destroy();
    // Neither the clone nor the outer blender may destroy the inner one; the clone ends only the
    // nested clone it made, and the test destroys inner itself.
    EXPECT_EQ(inner->GetControl(0)->m_pOwner, inner);
    inner->Destroy();
    leaf->Destroy();
}

TEST(ModelAnim, BlenderLengthIsTheWeightedMean)
{
    cModelAnimBone* a = BoneAnim("a", 1.0f, { true });
    cModelAnimBone* b = BoneAnim("b", 2.0f, { true });
    a->m_vVelocity = tVect3(1, 0, 0);
    b->m_vVelocity = tVect3(0, 0, 2);
    b->m_fSpeed = 2.0f;
    auto* blender = Make<cModelAnimBlender>();
    blender->SetSubAnimCount(3);
    // Fresh slots start with the full weight on the first and 0 on the others, all without an
    // animation.
    EXPECT_EQ(blender->m_pWeights[0], 1.0f);
    EXPECT_EQ(blender->m_pWeights[1], 0.0f);
    EXPECT_EQ(blender->m_ppSubAnims[2], nullptr);
    blender->SetSubAnim(0, a);
    blender->SetSubAnim(1, b);
    // With weights 0.25 and 0.75 the length is 0.25 * 1 + 0.75 * 2 = 1.75, and z is 0.75 * 2 *
    // speed 2 = 3. Weights of 2 and 0 are divided by their sum and give a's own values; a sum of 0
    // gives 0 throughout instead of a division by zero. The empty third slot takes no part.
    const struct { float wa, wb, length; tVect3 velocity; } cases[] = {
        { 0.25f, 0.75f, 1.75f, tVect3(0.25f, 0, 3.0f) },
        { 0.0f, 0.0f, 0.0f, tVect3(0, 0, 0) },
        { 2.0f, 0.0f, 1.0f, tVect3(1, 0, 0) },
    };
    for (const auto& c : cases) {
        blender->SetSubAnimWeight(0, c.wa);
        blender->SetSubAnimWeight(1, c.wb);
        EXPECT_FLOAT_EQ(blender->m_fLength, c.length) << c.wa << " " << c.wb;
        EXPECT_FLOAT_EQ(blender->m_vVelocity.x, c.velocity.x) << c.wa << " " << c.wb;
        EXPECT_FLOAT_EQ(blender->m_vVelocity.z, c.velocity.z) << c.wa << " " << c.wb;
    }
    // Indices outside the slots change nothing.
    {
        tContinueAsserts answer;
        blender->SetSubAnim(3, b);
        blender->SetSubAnimWeight(-1, 9.0f);
        blender->SetSubAnimWeight(3, 9.0f);
    }
    // Still the length from the last case, where only a had a weight.
    EXPECT_EQ(blender->m_fLength, 1.0f);
    // A count of 0 must leave null pointers behind, not arrays of no elements.
    blender->SetSubAnimCount(0);
    EXPECT_EQ(blender->m_ppSubAnims, nullptr);
    EXPECT_EQ(blender->m_pWeights, nullptr);
    blender->Destroy();
    b->Destroy();
    a->Destroy();
}

TEST(ModelAnim, BlenderControlsCoverTheSlotsOfItsSubAnimations)
{
    std::vector<bool> ten(10, false), twelve(12, false);
    ten[3] = true;
    twelve[3] = twelve[11] = true;
    for (bool second : { true, false }) {
        // Slot 11 is used in the first pass only. The control count is 12 in both, since it
        // follows the longest sub-animation and not the highest slot in use.
        twelve[11] = second;
        cModelAnimBone* a = BoneAnim("a", 1.0f, ten);
        cModelAnimBone* b = BoneAnim("b", 1.0f, twelve);
        auto* blender = Make<cModelAnimBlender>();
        blender->SetSubAnimCount(3);
        blender->SetSubAnim(0, a);
        // Slot 1 stays empty on purpose, so Create has to step over a missing sub-animation.
        blender->SetSubAnim(2, b);
        blender->Create();
        ASSERT_EQ(blender->m_wControlCount, 12);
        EXPECT_EQ(blender->GetControl(11) != nullptr, second);
        EXPECT_EQ(blender->GetControl(2), nullptr);
        ASSERT_NE(blender->GetControl(3), nullptr);
        EXPECT_STREQ(blender->GetControl(3)->GetClassType(), "AnimBlendControl");
        // The blend control carries the number of its slot, which is also where it finds the
        // controls to mix in the sub-animations.
        EXPECT_EQ(static_cast<cAnimBlendControl*>(blender->GetControl(3))->m_wBoneIndex, 3);
        EXPECT_EQ(blender->GetControlKind(3), cModelAnimBone::KIND_OWN);
        blender->Destroy();
        b->Destroy();
        a->Destroy();
    }
}

namespace {

// The small owner of two animation lists that blender records name.
struct tListOwner
{
    cModelDef def;
    std::vector<std::vector<cModelAnim*>> lists;
    // The lookup functions capture nothing and reach the lists through this pointer, so only one
    // owner can be active at a time.
    static tListOwner* s_pCurrent;

    // The program's own lookup, given back afterwards for the tests that follow.
    const tAnimListLookup previous = cModelAnim::GetAnimListLookup();

    tListOwner()
    {
        s_pCurrent = this;
        tAnimListLookup lookup;
        // A list or index out of range gives null, so a loaded entry of 0xFFFF, 0xFFFF names no
        // animation.
        lookup.GetDefAnim = [](cModelDef*, uint16_t list, uint16_t index) -> cModelAnim* {
            const auto& all = s_pCurrent->lists;
            return list < all.size() && index < all[list].size() ? all[list][index] : nullptr;
        };
        // Searches the lists in order and reports the first match. On a miss it returns NO_INDEX
        // and leaves the list number as the caller set it.
        lookup.FindDefAnim = [](cModelDef*, const cModelAnim* anim, uint16_t* list) -> uint16_t {
            const auto& all = s_pCurrent->lists;
            for (size_t l = 0; l < all.size(); l++)
                for (size_t i = 0; i < all[l].size(); i++)
                    if (all[l][i] == anim) {
                        *list = uint16_t(l);
                        return uint16_t(i);
                    }
            return cModelAnim::NO_INDEX;
        };
        cModelAnim::SetAnimListLookup(&lookup);
        SetCurrentModelDef(&def);
    }
    ~tListOwner()
    {
        ResetCurrentDataPool();
        cModelAnim::SetAnimListLookup(&previous);
        s_pCurrent = nullptr;
    }
};
tListOwner* tListOwner::s_pCurrent = nullptr;

} // namespace

TEST(ModelAnim, BlenderRecordsNameSubAnimationsInTheOwnersLists)
{
    tListOwner owner;
    cModelAnimBone* a = BoneAnim("a", 1.0f, { true, false });
    cModelAnimBone* b = BoneAnim("b", 3.0f, { false, true });
    cModelAnimBone* stranger = BoneAnim("stranger", 1.0f, { true });
    // The empty entry puts b at list 1, index 1, and stranger is in no list, so it can't be named
    // in a record.
    owner.lists = { { a }, { nullptr, b } };
    auto* blender = Make<cModelAnimBlender>();
    blender->SetName("mix");
    blender->SetSubAnimCount(4);
    blender->SetSubAnim(0, a);
    blender->SetSubAnim(1, b);
    blender->SetSubAnim(2, stranger);
    blender->SetSubAnimWeight(1, 0.5f);
    blender->Create();
    const std::vector<uint8_t> bytes = Saved(blender);
    // The entries: (0, 0, 1.0), (1, 1, 0.5), and two that name nothing.
    std::vector<uint8_t> tail;
    // Each entry takes 8 bytes: list, index, weight. The last one belongs to the blender's empty
    // slot, which must be written as naming nothing although the owner's list 1 holds a null entry
    // that a search for null would find.
    for (const auto& [list, index, weight] : { std::tuple<uint16_t, uint16_t, float>{ 0, 0, 1.0f },
                                               { 1, 1, 0.5f }, { 0xFFFF, 0xFFFF, 0.0f }, { 0xFFFF, 0xFFFF, 0.0f } }) {
        PutU16(&tail, list);
        PutU16(&tail, index);
        PutF32(&tail, weight);
    }
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(tail.size()), bytes.end()), tail);

    // Takes b out of its list between saving and loading, so its entry still reads well but leads
    // to null; the weight of 0.5 is kept all the same.
    owner.lists[1][1] = nullptr;
    auto* back = static_cast<cModelAnimBlender*>(Loaded(bytes));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsBlender());
    ASSERT_EQ(back->m_wSubAnimCount, 4);
    EXPECT_EQ(back->m_ppSubAnims[0], a);
    EXPECT_EQ(back->m_ppSubAnims[1], nullptr);  // names nothing any more
    EXPECT_EQ(back->m_ppSubAnims[2], nullptr);
    EXPECT_EQ(back->m_pWeights[1], 0.5f);
    // A loaded blender keeps the length of its record; its controls follow what it found.
    EXPECT_EQ(back->m_fLength, blender->m_fLength);
    // Only a was found, so there are its two slots; slot 1 was used by b alone and gets no
    // control.
    ASSERT_EQ(back->m_wControlCount, 2);
    EXPECT_NE(back->GetControl(0), nullptr);
    EXPECT_EQ(back->GetControl(1), nullptr);
    back->Destroy();
    blender->Destroy();
    stranger->Destroy();
    b->Destroy();
    a->Destroy();
}

TEST(ModelAnim, BoundsInterpolateBetweenSamplesAndWrap)
{
    auto* anim = Make<cModelAnimBone>();
    tAABB empty;
    // Without samples the answer is false and the box reads as empty, its min above its max.
    EXPECT_FALSE(anim->GetBound(&empty, 0.5f));
    EXPECT_EQ(empty.min.x, 9999999.0f);
    EXPECT_EQ(empty.max.x, -9999999.0f);

    anim->m_fLength = 1.0f;
    anim->m_wBoundCount = 4;
    anim->m_pBounds = static_cast<tAABB*>(cDebugSystem::SafeMalloc(4 * sizeof(tAABB)));
    for (int i = 0; i < 4; i++)
        anim->m_pBounds[i] = tAABB(float(i), 0, 0, float(i) + 1, 1, 1);
    // Sample 0 is set far from its neighbours, so a wrong wrap shows in the result.
    anim->m_pBounds[0] = tAABB(8, 0, 0, 9, 1, 1);
    // Four samples over a length of 1 lie 0.25 apart. Time 0.875 is position 3.5, between sample 3
    // at x = 3 and sample 0 at x = 8, which gives 5.5; time 1.25 wraps to 0.25 and hits sample 1.
    const struct { float length, time, minX; } cases[] = {
        { 1.0f, 0.875f, 5.5f },   // halfway from sample 3 to sample 0
        { 1.0f, 0.25f, 1.0f },
        { 1.0f, 1.25f, 1.0f },    // wraps whatever the loop flag
        { 1.0f, -0.5f, 8.0f },    // times before 0 are 0
        { 1.0f, NAN, 8.0f },
        { 0.0f, 0.5f, 8.0f },     // no length: the first sample
        { -1.0f, 0.5f, 8.0f },
    };
    for (const auto& c : cases) {
        anim->m_fLength = c.length;
        tAABB box;
        EXPECT_TRUE(anim->GetBound(&box, c.time)) << c.length << " " << c.time;
        EXPECT_FLOAT_EQ(box.min.x, c.minX) << c.length << " " << c.time;
    }
    // A box flat in two axes is no bound.
    anim->m_fLength = 1.0f;
    // Time 0.25 falls exactly on this sample, so no neighbour is mixed in to widen the box.
    anim->m_pBounds[1] = tAABB(0, 0, 0, 0.00005f, 0.00005f, 1);
    tAABB box;
    EXPECT_FALSE(anim->GetBound(&box, 0.25f));
    anim->Destroy();
}

TEST(ModelAnim, ApplyRebindsEveryBoneOfThePart)
{
    cBoneSkeleton skeleton;
    std::vector<cBone*> bones;
    for (int i = 0; i < 3; i++) {
        auto* bone = static_cast<cBone*>(cBone::CreateModel());
        skeleton.AddBone(bone);
        bone->m_pSkeleton = &skeleton;
        bones.push_back(bone);
    }
    cModelPart part;
    part.SetBones(bones.data(), 3);
    for (cBone* bone : bones)
        bone->m_pPart = &part;
    cModelAnimBone* full = BoneAnim("full", 1.0f, { true, true, true });
    // Shorter than the part: its last bone keeps no control of the animation before.
    cModelAnimBone* shorter = BoneAnim("short", 1.0f, { false, true });
    full->Apply(&part);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(bones[i]->m_pAnimControl, full->GetControl(i)) << i;
    // Every bone of the part is written, not only those the animation has slots for: bone 0 is
    // cleared by an empty slot, bone 2 because the animation ends before it.
    shorter->Apply(&part);
    EXPECT_EQ(bones[0]->m_pAnimControl, nullptr);
    EXPECT_EQ(bones[1]->m_pAnimControl, shorter->GetControl(1));
    EXPECT_EQ(bones[2]->m_pAnimControl, nullptr);
    shorter->Destroy();
    full->Destroy();
}

TEST(ModelAnim, APartsBlenderMixesItsSubAnimationsOnTheBone)
{
    // These controls live on the stack and are only lent to the animations, which is why the slots
    // are emptied before the animations are destroyed.
    cPosControl left(tVect3(0, 0, 0)), right(tVect3(4, 0, 0));
    cModelAnimBone* a = BoneAnim("a", 1.0f, { false });
    cModelAnimBone* b = BoneAnim("b", 4.0f, { false });
    a->SetControl(0, &left);
    b->SetControl(0, &right);
    auto* blender = Make<cModelAnimBlender>();
    blender->SetSubAnimCount(2);
    blender->SetSubAnim(0, a);
    blender->SetSubAnim(1, b);
    blender->SetSubAnimWeight(0, 1.0f);
    blender->SetSubAnimWeight(1, 3.0f);
    blender->Create();
    // Set last, because changing a sub-animation or a weight works the length out again; the
    // weighted mean would be 3.25.
    blender->m_fLength = 2.0f;

    cBoneSkeleton skeleton;
    auto* bone = static_cast<cBone*>(cBone::CreateModel());
    skeleton.AddBone(bone);
    bone->m_pSkeleton = &skeleton;
    cModelPart part;
    part.AddAnim(blender);
    part.m_nCurAnim = 0;
    part.SetBones(&bone, 1);
    part.m_fClock = 1.0f;
    bone->m_pPart = &part;
    blender->Apply(&part);
    tVect3 pos;
    bone->GetPos(&pos);
    // The weights 1 and 3 mix x = 0 and x = 4 to (0 * 1 + 4 * 3) / 4 = 3.
    EXPECT_FLOAT_EQ(pos.x, 3.0f);
    ASSERT_EQ(left.m_Times.size(), 1u);
    // The sub-animations run in step by phase, not by seconds: clock 1 of length 2 is half way,
    // which is 0.5 in a and 2.0 in b.
    EXPECT_EQ(left.m_Times[0], 0.5f);
    EXPECT_EQ(right.m_Times[0], 2.0f);

    // With both weights 0 nothing is mixed and the bone stays.
    blender->m_pWeights[0] = blender->m_pWeights[1] = 0.0f;
    skeleton.InvalidateAll();
    const tVect3 before = bone->m_PosRel;
    bone->UpdateAnimation();
    EXPECT_EQ(bone->m_PosRel.x, before.x);
    // Still one call: a sub-animation of weight 0 isn't even asked for its position.
    EXPECT_EQ(left.m_Times.size(), 1u);
    a->SetControl(0, nullptr);
    b->SetControl(0, nullptr);
    // A part without a model owns its list: it destroys the blender.
    part.m_nCurAnim = -1;
    b->Destroy();
    a->Destroy();
}
