#pragma once
// The root of the entities, the managers and the script-visible classes: no
// fields, only the virtual destructor, so that any of them can be deleted
// through this base.

class cRootObject
{
public:
    cRootObject() = default;
    virtual ~cRootObject() = default;
};
