#pragma once
// What actors ask of the local client's input, which the game module's client
// reads: the module hands the link over at program start; until then (and in a
// program without it) each call does nothing or answers its fallback.

struct tLocalInputLink
{
    // The toggle-position press is taken: it does not trigger again while its key is held.
    void (*TakeTogglePos)();
    // The key code bound to the slot (0 to 5) of the key action of that name, without
    // regard to case; -1 when unbound or no action has the name.
    int (*ActionKey)(const char* action, int slot);
};

// The link is copied; null forgets it.
void SetLocalInputLink(const tLocalInputLink* link);

void TakeTogglePos();
// -1 without the link.
int ActionKey(const char* action, int slot);
