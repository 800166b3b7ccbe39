#pragma once
// The bounded linear complementarity problem of the island step: for a symmetric
// positive-definite A (lower triangle, row stride MatrixSkip(n)), b and bounds lo <= hi,
// x and w = A x - b such that each variable is at lo with w >= 0, at hi with w <= 0, or
// strictly between with w = 0; the first nub variables are unbounded (w = 0). A
// friction variable (findex >= 0) is bounded by +-|hi * x[findex]|.
// The variables are added one at a time; the clamped set keeps an LDL^T factorisation
// that grows a row when a variable joins it and is downdated when one leaves. Inside,
// the variables are permuted; rows are exchanged by their pointers after the set-up.
// The working arrays come from a tLCPScratch the caller grew beforehand.

#include <cstdint>
#include <vector>

struct tLCPScratch
{
    std::vector<float> m_L, m_d, m_DeltaX, m_DeltaW, m_Dell, m_Ell, m_Copy;
    std::vector<float*> m_Rows;
    std::vector<int32_t> m_P, m_C, m_State;
    int32_t m_nCapacity = 0;

    // Room for systems of up to n variables.
    void Reserve(int32_t n);
};

class cLCP
{
public:
    cLCP(int32_t n, int32_t nub, float* A, float* x, float* b, float* w, float* lo, float* hi, float* L, float* d,
         float* Dell, float* ell, float* tmp, int32_t* state, int32_t* findex, int32_t* p, int32_t* C, float** Arows);

    int32_t GetNub() const { return m_nNub; }
    int32_t NumC() const { return m_nC; }
    int32_t NumN() const { return m_nN; }
    float AiiOf(int32_t i) const { return m_Arows[i][i]; }
    // Row i of A against v over the clamped set, and over the bound set.
    float AiC_times_qC(int32_t i, const float* q) const;
    float AiN_times_qN(int32_t i, const float* q) const;
    // q over the bound set = rows of the bound set of A times q over the clamped set.
    void pN_equals_ANC_times_qC(float* p, const float* q) const;

    void Transfer_i2C(int32_t i);
    void Transfer_iFromN2C(int32_t i);
    void Transfer_iFromC2N(int32_t i);
    void Transfer_i2N() { m_nN++; }
    void Solve1(float* a, int32_t i, int32_t dir, int32_t onlyTransfer);
    void p_n_plusEq_A_N_i(float* q, int32_t i, int32_t sign) const;
    // x and w back in the caller's order, through copy (n floats).
    void Unpermute(float* copy);

private:
    void FactorRow(int32_t i);

    int32_t m_n;
    int32_t m_nNub;
    int32_t m_nSkip;
    int32_t* m_pState;
    int32_t* m_pFindex;
    int32_t* m_p;
    int32_t* m_C;
    int32_t m_nC = 0;
    int32_t m_nN = 0;
    float* m_x;
    float* m_b;
    float* m_w;
    float* m_lo;
    float* m_hi;
    float* m_L;
    float* m_d;
    float* m_Dell;
    float* m_ell;
    float* m_tmp;
    float** m_Arows;
};

// Exchanges positions i1 < i2 of the whole problem; nothing when they are equal.
void SwapLCP(float** Arows, float* x, float* b, float* w, float* lo, float* hi, int32_t* p, int32_t* state,
             int32_t* findex, int32_t n, int32_t i1, int32_t i2, int32_t nskip, int32_t fast);
// Rows and columns i1 < i2 of a symmetric matrix kept as its lower triangle; the row
// contents move, or with fast only the row pointers.
void SwapRowsAndCols(float** Arows, int32_t n, int32_t i1, int32_t i2, int32_t nskip, int32_t fast);
