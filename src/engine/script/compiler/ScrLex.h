#pragma once
// The scanner of the script language: turns one source text held in memory
// into tokens for the parser, counts the source lines, converts literals and
// enters identifiers and string literals into the compiler's two tables.

#include <cstddef>
#include <cstdint>

// Token codes. A single-character token's code is the character's code.
enum eScrToken : int32_t
{
    TOK_EOF = 0,
    TOK_BADCHAR = 258,   // any character that starts no other token
    TOK_EXTENDS,
    TOK_BOOL,
    TOK_BREAK,
    TOK_CASE,
    TOK_CLASS,
    TOK_CONTINUE,
    TOK_ATOI,
    TOK_ATOF,
    TOK_ALLOC,
    TOK_DEFAULT,
    TOK_DO,
    TOK_ELSE,
    TOK_FOR,
    TOK_FLOAT,
    TOK_FINAL,
    TOK_PRIVATE,
    TOK_PUBLIC,
    TOK_FUNCTION,        // reserved: no rule uses it
    TOK_IF,
    TOK_INT,
    TOK_OR,
    TOK_RETURN,
    TOK_MANAGED,
    TOK_LATENT,
    TOK_SETSTATE,
    TOK_INSTANCE,
    TOK_STATE,
    TOK_STRING,
    TOK_SWITCH,
    TOK_SWITCH_STR,
    TOK_TRACE,
    TOK_GETIDX,
    TOK_SETIDX,
    TOK_SETTARGET,
    TOK_TVECT2,
    TOK_TVECT3,
    TOK_WHILE,
    TOK_ISVALID,
    TOK_INCLUDE,
    TOK_INVALIDATE,
    TOK_ABS,
    TOK_ATAN,
    TOK_CAPS,
    TOK_CLAMP,
    TOK_COS,
    TOK_EXP,
    TOK_LOG,
    TOK_LEN,
    TOK_LEFT,
    TOK_MIN,
    TOK_MID,
    TOK_MAX,
    TOK_RAND,
    TOK_RIGHT,
    TOK_SIN,
    TOK_SQRT,
    TOK_STRIN,
    TOK_TAN,
    TOK_VOID,
    TOK_SSCANF,
    TOK_SPRINTF,
    TOK_BREAKPOINT,
    TOK_CHAR_CONST,
    TOK_INT_CONST,
    TOK_BOOL_CONST,
    TOK_IDENT,
    TOK_STRING_CONST,
    TOK_FLOAT_CONST,
    TOK_EQ = 329,
    TOK_STR_EQ,
    TOK_NE,
    TOK_GE,
    TOK_LE,
    TOK_AND,
    TOK_OR_OR,
    TOK_SCOPE,           // reserved: no rule uses it
    TOK_DEC,
    TOK_INC,
    TOK_SHL,
    TOK_SHR,
    TOK_ADD_ASSIGN,
    TOK_SUB_ASSIGN,
    TOK_MUL_ASSIGN,
    TOK_DIV_ASSIGN,
    TOK_MOD_ASSIGN,
    TOK_AND_ASSIGN,
    TOK_XOR_ASSIGN,
    TOK_OR_ASSIGN,
    TOK_SHL_ASSIGN,
    TOK_SHR_ASSIGN,
};
static_assert(TOK_FLOAT_CONST == 326 && TOK_SHR_ASSIGN == 350, "token codes are the parser's terminals");

// The value of a token; the parser's values have the same shape. The scanner
// sets only the first word: an integer or boolean, a float, a table index
// (identifiers, string literals) or a character in the lowest 8 bits.
struct tScrValue
{
    union {
        int32_t m_iValue;
        float m_fValue;
    };
    int32_t m_iSpare[2];
};

extern tScrValue g_ScrLVal;

struct tScrLexBuffer;

// The next token code; its value is in g_ScrLVal. 0 at the end of the text.
int32_t ScrLex();
// Makes a text of size bytes, the last two of them NUL, the current input.
// The text is read in place and changed while it is scanned (literals are cut
// out and converted); the caller keeps owning it. Null for a refused text.
tScrLexBuffer* ScrLexScanBuffer(char* text, size_t size);
// Releases a descriptor, never its text.
void ScrLexDeleteBuffer(tScrLexBuffer* buffer);

void* ScrLexAlloc(size_t size);
void* ScrLexReAlloc(void* block, size_t size);
void ScrLexFree(void* block);
