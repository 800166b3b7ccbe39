#pragma once
// The engine's whole life in one function, and the helpers of start-up.

#include "engine/app/AppDescriptor.h"

class cGameApp;

extern tAppDescriptor g_AppDescriptor;
extern int g_bDedicated;
extern void* g_hMutex;
extern char g_szModDir[256];
extern cGameApp* g_pGameApp;

// Runs start-up, the game and shutdown. 0 on a normal end (also for a refused
// second instance), 1 when the run ended through the forced exit.
int Main(const tAppDescriptor* descriptor, void* instance, void* prevInstance, const char* commandLine, int showCommand);

const char* GetLogFileName();
const char* GetModDir();
void SetGameDirectories();
void BuildInformations();
// The "-buildai" tool: the editor class file "ai.lua".
void BuildAI();
void InitSystem();
void DestroyMutex();
void CheckRegistryKeys();
