#pragma once
// The shader and pass of the null back end: a shader compiles its passes as the
// shader module does, so what the scripts describe is checked on a dedicated
// server too, and neither sets any state. These belong to the shader area and
// register with the null back end, which makes them current while it lives.

#include "engine/shader/Shader.h"
#include "engine/shader/ShaderPass.h"

class cShaderNULL : public cShader
{
public:
    static cShader* InstanceShaderNULL();

    void SetStates() override {}
};

class cShaderPassNULL : public cShaderPass
{
public:
    static cShaderPass* InstanceShaderPassNULL();

    void SetStates() override {}
    void Compile() override {}
};
