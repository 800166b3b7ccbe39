#pragma once
// Lists of the physics objects of one manager, each object named by its slot in that
// manager's object table:
// - bound once to a manager, a list takes only objects whose body carries that
//   manager's serial number, and holds each at most once;
// - the large list finds, adds and removes in constant time through two tables
//   indexed by slot, sized by the highest slot seen and grown in steps of 64; it
//   refuses a slot below 0 or at its manager's capacity or above;
// - the small list is one array searched from the front, grown by 64 when full;
// - removal moves the last member into the freed place;
// - users walk the first m_iNumObjects entries of m_piObjects of the owned list.

#include <cstdint>

class cPhysManager;
class cPhysicsObject;

class cPhysBaseList
{
public:
    cPhysBaseList() = default;
    virtual ~cPhysBaseList() = default;
    cPhysBaseList(const cPhysBaseList&) = delete;
    cPhysBaseList& operator=(const cPhysBaseList&) = delete;

    virtual void SetPhysManager(cPhysManager* manager) {}
    virtual void ResetList();
    virtual void AddObject2List(cPhysicsObject* object) {}
    virtual void RemoveObjectFromList(cPhysicsObject* object) {}
    virtual int IsInList(cPhysicsObject* object) { return 0; }

    int32_t* m_piObjects = nullptr;  // members' slots in list order; -1 past the members
    int32_t m_iNumObjects = 0;
    int32_t m_iMaxObjects = 0;       // entries of each array
    int32_t m_iManagerId = -1;       // serial of the bound manager, -1 unbound
    cPhysManager* m_pManager = nullptr;

protected:
    // Binds the manager; a null one is ignored.
    void Bind(cPhysManager* manager);
    // The object's slot when it belongs to the bound manager, else -1 in *slot and false.
    bool Accepts(cPhysicsObject* object, int32_t* slot) const;
};

class cPhysLargeList : public cPhysBaseList
{
public:
    cPhysLargeList() : cPhysLargeList(64) {}
    explicit cPhysLargeList(int capacity);
    ~cPhysLargeList() override;

    void SetPhysManager(cPhysManager* manager) override;
    void ResetList() override;
    void AddObject2List(cPhysicsObject* object) override;
    void RemoveObjectFromList(cPhysicsObject* object) override;
    int IsInList(cPhysicsObject* object) override;
    virtual void Init();
    virtual void ResetLists();
    virtual void Destroy();
    // Grows the three arrays to the multiple of 64 just above the slot.
    void ReallocList(int slot);

    int32_t* m_piPositions = nullptr; // by slot: position in m_piObjects, -1 when absent
    int32_t* m_piInList = nullptr;    // by slot: 1 when a member

private:
    // A slot the tables may be indexed by: 0 up to the bound manager's capacity. The
    // first slot refused is logged.
    bool SlotInRange(int32_t slot);

    bool m_bSlotReported = false;
};

class cPhysSmallList : public cPhysBaseList
{
public:
    cPhysSmallList() : cPhysSmallList(64) {}
    explicit cPhysSmallList(int capacity);
    ~cPhysSmallList() override;

    void SetPhysManager(cPhysManager* manager) override;
    void ResetList() override;
    void AddObject2List(cPhysicsObject* object) override;
    void RemoveObjectFromList(cPhysicsObject* object) override;
    int IsInList(cPhysicsObject* object) override;
    virtual void Destroy();
    virtual void Init();
    virtual void ResetLists();
    // Grows the array to the multiple of 64 just above the count.
    void ReallocList(int count);
};

// The handle the manager and the objects hold: owns one list of either kind.
class cPhysList
{
public:
    // A large list of 64.
    cPhysList();
    // Kind 0 a small list, any other a large one; a capacity below 1 is 64.
    cPhysList(int capacity, int kind);
    explicit cPhysList(int capacity) : cPhysList(capacity, 1) {}
    virtual ~cPhysList();
    cPhysList(const cPhysList&) = delete;
    cPhysList& operator=(const cPhysList&) = delete;

    virtual void SetPhysManager(cPhysManager* manager);
    virtual void ResetList();
    virtual void Destroy();

    cPhysBaseList* m_pList = nullptr;
};
