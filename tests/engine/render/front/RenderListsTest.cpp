/*
 * Exercises the renderer's index lists for buffers, depth buffers and particle tanks, checking
 * which slot a create returns and what a delete leaves behind. The fixture builds a new 640 x 480
 * renderer for each test, so the expected indices follow purely from the calls made inside that
 * test. Those calls depend on their order: a slot freed by one step is the one a later create is
 * expected to fill.
 */
#include "engine/render/front/Render.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/render/front/RenderBuffer.h"
#include "engine/render/front/RenderParticleTank.h"
#include "support/RecordingRender.h"

namespace {

class RenderListsTest : public ::testing::Test
{
protected:
    RenderListsTest() : m_Render(640, 480) {}

    test::cRecordingRender m_Render;
};

} // namespace

TEST_F(RenderListsTest, BuffersTakeTheFirstFreeSlot)
{
    // The element counts 10 to 14 differ per buffer, while the returned index must follow the loop
    // counter.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_Render.CreateBuffer(2, nullptr, 10 + i), i);
    m_Render.DeleteBuffer(2);
    EXPECT_EQ(m_Render.m_nBufferCount, 4);
    EXPECT_EQ(m_Render.GetBuffer(2), nullptr);
    EXPECT_EQ(m_Render.CreateBuffer(0, nullptr, 7), 2);
    EXPECT_EQ(m_Render.GetBuffer(2)->GetCount(), 7);
    // Slot 2 is occupied again, so the list has no hole and grows to index 5.
    EXPECT_EQ(m_Render.CreateBuffer(0, nullptr, 7), 5);
    EXPECT_EQ(m_Render.m_nBufferCount, 6);

    // A stale, negative or foreign index changes nothing.
    m_Render.DeleteBuffer(4);
    // The repeated delete finds an empty slot, so the count falls from 6 to 5 once, not twice.
    m_Render.DeleteBuffer(4);
    m_Render.DeleteBuffer(-1);
    m_Render.DeleteBuffer(600);
    EXPECT_EQ(m_Render.m_nBufferCount, 5);
    // The null back end refuses every load.
    EXPECT_EQ(m_Render.LoadBuffer(nullptr), -1);
    EXPECT_EQ(m_Render.m_nBufferCount, 5);
}

TEST_F(RenderListsTest, DepthBuffersAreSharedBySizeAndFormat)
{
    // Taken before the creates, so the checks hold whatever number of surfaces the renderer starts
    // with.
    const int surfaces = m_Render.GetSurfaceCount();
    const int first = m_Render.CreateZBuffer(256, 256, PF_D24S8);
    const int second = m_Render.CreateZBuffer(256, 256, PF_D24S8);
    EXPECT_EQ(first, 1); // 0 is the main depth buffer
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_Render.GetZBuffer(first)->m_nRefCount, 2);
    EXPECT_EQ(m_Render.m_nZBufferCount, 2);
    const int other = m_Render.CreateZBuffer(256, 256, PF_D16);
    EXPECT_EQ(other, 2);
    // Three creates add two surfaces, because the second one shared the first one's record.
    EXPECT_EQ(m_Render.GetSurfaceCount(), surfaces + 2);

    // Two creates share this record, so the first delete must leave the surface alive for the
    // other holder.
    m_Render.DeleteZBuffer(first);
    EXPECT_NE(m_Render.GetZBuffer(first)->m_pSurface, nullptr);
    m_Render.DeleteZBuffer(first);
    EXPECT_EQ(m_Render.GetZBuffer(first)->m_pSurface, nullptr);
    // A released record still reads one reference, as a record with a single holder does, so the
    // count alone does not tell that it is free.
    EXPECT_EQ(m_Render.GetZBuffer(first)->m_nRefCount, 1);
    EXPECT_EQ(m_Render.GetZBuffer(first)->m_nWidth, 0);
    EXPECT_EQ(m_Render.GetSurfaceCount(), surfaces + 1);
    EXPECT_EQ(m_Render.m_nZBufferCount, 2);
    // A free record is not released twice; its slot goes to the next new size.
    m_Render.DeleteZBuffer(first);
    EXPECT_EQ(m_Render.m_nZBufferCount, 2);
    EXPECT_EQ(m_Render.CreateZBuffer(128, 64, PF_D24S8), first);

    // By surface: the record that holds it; a surface no record holds is ignored.
    int foreign = 0;
    m_Render.DeleteZBuffer(static_cast<void*>(&foreign));
    // This record has one holder, so a single delete releases its surface.
    m_Render.DeleteZBuffer(m_Render.GetZBuffer(other)->m_pSurface);
    EXPECT_EQ(m_Render.GetZBuffer(other)->m_pSurface, nullptr);
    EXPECT_EQ(m_Render.m_nZBufferCount, 2);
}

TEST_F(RenderListsTest, TanksTakeTheFirstFreeSlotAndOwnTwoBuffers)
{
    const int first = m_Render.CreateParticleTank(10);
    const int second = m_Render.CreateParticleTank(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(m_Render.m_nParticleTankCount, 2);
    cRenderParticleTank* tank = m_Render.GetParticleTank(second);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(m_Render.GetBuffer(tank->GetVertexBuffer()), nullptr);
    // Four vertices and six indices per particle: 20 particles need 80 and 120.
    EXPECT_EQ(m_Render.GetBuffer(tank->GetVertexBuffer())->GetCount(), 80);
    EXPECT_EQ(m_Render.GetBuffer(tank->GetIndexBuffer())->GetCount(), 120);
    EXPECT_EQ(m_Render.m_nBufferCount, 4);

    m_Render.DeleteParticleTank(first);
    EXPECT_EQ(m_Render.GetParticleTank(first), nullptr);
    EXPECT_EQ(m_Render.m_nParticleTankCount, 1);
    // The tank takes its two buffers with it, 4 - 2.
    EXPECT_EQ(m_Render.m_nBufferCount, 2);
    m_Render.DeleteParticleTank(first);
    EXPECT_EQ(m_Render.m_nParticleTankCount, 1);
    EXPECT_EQ(m_Render.CreateParticleTank(5), first);
    EXPECT_EQ(m_Render.GetParticleTank(-1), nullptr);
    EXPECT_EQ(m_Render.GetParticleTank(200), nullptr);
}

TEST_F(RenderListsTest, ReallocationKeepsOnlyTheMainDepthBuffer)
{
    // Copied by value, so the old surface can still be compared after the list is rebuilt.
    const cRenderZBuffer main = *m_Render.GetZBuffer(0);
    const int buffer = m_Render.CreateBuffer(2, nullptr, 3);
    m_Render.CreateZBuffer(64, 64, PF_D24S8);
    // The objects of the lists are their holders' to give back.
    cRenderBuffer* held = m_Render.GetBuffer(buffer);
    const int buffers = m_Render.m_nBufferCount;

    m_Render.ReallocBuffers();
    EXPECT_EQ(m_Render.GetBufferListCount(), 0);
    EXPECT_EQ(m_Render.GetParticleTankListCount(), 0);
    ASSERT_EQ(m_Render.GetZBufferListCount(), 1);
    EXPECT_EQ(m_Render.m_nZBufferCount, 1);
    const cRenderZBuffer* kept = m_Render.GetZBuffer(0);
    EXPECT_EQ(kept->m_pSurface, main.m_pSurface);
    EXPECT_EQ(kept->m_nWidth, 640);
    EXPECT_EQ(kept->m_nHeight, 480);
    EXPECT_EQ(kept->m_nRefCount, 1);
    EXPECT_EQ(kept->m_nFormat, PF_D24S8);
    // Emptying the list does not lower the buffer count, since the buffer object itself still
    // exists.
    EXPECT_EQ(m_Render.m_nBufferCount, buffers);
    EXPECT_EQ(m_Render.CreateBuffer(0, nullptr, 1), 0);
    // The emptied list no longer leads to this buffer, so the pointer fetched earlier is what
    // frees it.
    delete held;
}
