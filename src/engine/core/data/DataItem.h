#pragma once
// Data items: named, typed value arrays forming trees. A node holds child items,
// a custom item holds one sub-item per column; the text form is read and written
// by cDataItemFile.

#include <cstdint>

#include "engine/core/data/DataItemList.h"

class cDataItemFile;

#ifndef ISSTREMPTY
#define ISSTREMPTY(s) ((s) == NULL || (s)[0] == 0)
#endif

constexpr int DATAITEM_NAME_SIZE = 32;
constexpr int DATAITEM_USERNAME_SIZE = 64;

class cDataItem
{
public:
    typedef int eType;
    enum { UNKNOWN = -1, NODE = 0, DATE = 1, INT = 2, FLOAT = 3, STRING = 4, LITERAL = 5, CUSTOM = 6 };

    char m_szName[DATAITEM_NAME_SIZE];
    char m_szUserName[DATAITEM_USERNAME_SIZE];

    explicit cDataItem(const char* name);
    virtual ~cDataItem() = default;
    cDataItem(const cDataItem&) = delete;
    cDataItem& operator=(const cDataItem&) = delete;

    virtual int GetType() const = 0;
    virtual int GetCount() const = 0;
    virtual void SetCount(int n) = 0;
    virtual void SetWidth(int w) {}
    virtual int GetWidth() const { return 1; }
    virtual bool IsMultiLine() const { return GetCount() > 8; }
    virtual void Load(cDataItemFile& file);
    virtual void Save(cDataItemFile& file);
    virtual void LoadProps(cDataItemFile& file);
    virtual void SaveProps(cDataItemFile& file);
    virtual void LoadItem(cDataItemFile& file, int index) = 0;
    virtual void SaveItem(cDataItemFile& file, int index) = 0;

    void SetUserName(const char* name);

    static int GetTypeCode(const char* name);
    static const char* GetTypeName(int code);
    static bool IsTypeValid(int code);
    // Base name of a path, without directory and extension, in one shared buffer.
    static const char* GetFileName(const char* path);
};

class cDataItemNode : public cDataItem
{
public:
    cDataItemList<cDataItem*> m_Values;

    explicit cDataItemNode(const char* name) : cDataItem(name) {}
    ~cDataItemNode() override;

    int GetType() const override { return NODE; }
    int GetCount() const override { return m_Values.GetCount(); }
    void SetCount(int n) override;
    bool IsMultiLine() const override { return true; }
    void Load(cDataItemFile& file) override;
    void Save(cDataItemFile& file) override;
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;

    cDataItem* Get(const char* szName, const char* szUserName, bool bRecursive);
    int Find(const cDataItem* item) const;
    // Stores a child that the node then owns; a child already in that slot is destroyed.
    void Set(cDataItem* item, int index);
    // Takes the child out of the node; bDestroy false leaves it to the caller.
    void Remove(int index, bool bDestroy = true);
    void DeleteAll();
};

class cDataItemDate : public cDataItem
{
public:
    cDataItemList<int32_t> m_Values;

    explicit cDataItemDate(const char* name) : cDataItem(name) {}

    int GetType() const override { return DATE; }
    int GetCount() const override { return m_Values.GetCount(); }
    void SetCount(int n) override { m_Values.SetMaxSize(n); }
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;

    void SetNow(int index);
    // "yyyy/mm/dd hh:mm:ss" in local time, in one buffer shared by all date items.
    const char* GetString(int index) const;
    void SetString(const char* text, int index);
    // Seconds since 1970 of a local calendar time, the local rules deciding on daylight saving.
    static int32_t FromLocalTime(int year, int month, int day, int hour, int minute, int second);
};

class cDataItemInt : public cDataItem
{
public:
    cDataItemList<int32_t> m_Values;

    explicit cDataItemInt(const char* name) : cDataItem(name) {}

    int GetType() const override { return INT; }
    int GetCount() const override { return m_Values.GetCount(); }
    void SetCount(int n) override { m_Values.SetMaxSize(n); }
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;
};

class cDataItemFloat : public cDataItem
{
public:
    cDataItemList<float> m_Values;

    explicit cDataItemFloat(const char* name) : cDataItem(name) {}

    int GetType() const override { return FLOAT; }
    int GetCount() const override { return m_Values.GetCount(); }
    void SetCount(int n) override { m_Values.SetMaxSize(n); }
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;
};

class cDataItemLiteral : public cDataItem
{
public:
    cDataItemList<char*> m_Values;

    explicit cDataItemLiteral(const char* name) : cDataItem(name) {}
    ~cDataItemLiteral() override;

    int GetType() const override { return LITERAL; }
    int GetCount() const override { return m_Values.GetCount(); }
    void SetCount(int n) override;
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;

    // Stores a copy of the text; a null text stores a null slot.
    void Set(const char* text, int index);
};

class cDataItemString : public cDataItemLiteral
{
public:
    explicit cDataItemString(const char* name) : cDataItemLiteral(name) {}

    int GetType() const override { return STRING; }
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;
};

class cDataItemCustom : public cDataItem
{
public:
    cDataItemList<cDataItem*> m_Values;
    int32_t m_nWidth = 1;

    explicit cDataItemCustom(const char* name) : cDataItem(name) {}
    ~cDataItemCustom() override;

    int GetType() const override { return CUSTOM; }
    int GetCount() const override;
    void SetCount(int n) override;
    void SetWidth(int w) override;
    int GetWidth() const override { return m_nWidth; }
    bool IsMultiLine() const override { return GetCount() > 1; }
    void LoadItem(cDataItemFile& file, int index) override;
    void SaveItem(cDataItemFile& file, int index) override;

    void SetSubItem(cDataItem* item, int index);
    int GetSubItemCount() const { return m_Values.GetCount(); }
};
