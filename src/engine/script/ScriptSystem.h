#pragma once
// Start and end of the script system (class manager and virtual machine).

void InitScript();
void DoneScript();
