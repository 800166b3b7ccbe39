#pragma once
// What a higher part of the game offers a lower one, found without the lower
// naming the higher: the lower owns the offer's abstract class, the higher hands
// over at program start the function that finds the offering object.
//
// - Offered answers null before a finder is set, and whenever the finder does
//   (the offering object does not exist yet or any more).
// - The finder runs on every call, so the answer follows the higher part's own
//   global at once: nothing is kept here that could go stale.

template <class tOffer>
class cOffer
{
public:
    static tOffer* Get() { return s_pfnFind ? s_pfnFind() : nullptr; }
    // Null forgets the finder.
    static void SetFinder(tOffer* (*find)()) { s_pfnFind = find; }

private:
    static inline tOffer* (*s_pfnFind)() = nullptr;
};

template <class tOffer>
tOffer* Offered()
{
    return cOffer<tOffer>::Get();
}
