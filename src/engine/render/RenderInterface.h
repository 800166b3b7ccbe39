#pragma once
// The render interface and its managers.

void InitRenderInterface();
void DoneRenderInterface();
