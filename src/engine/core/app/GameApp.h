#pragma once
// The game application: window, framework and main loop.
// Stand-in until the application shell lands: it initialises and ends at once.

class cGameApp
{
public:
    cGameApp();
    virtual ~cGameApp();

    // The framework's part: window, movies, input, renderer, sound, base resources.
    virtual int InitApp(void* instance, void* prevInstance, const char* commandLine, int showCommand, int windowed);
    // The game application's own part: module binding, modules, command-line switches.
    int InitApp();
    virtual void Run();
    virtual void Done();
};
