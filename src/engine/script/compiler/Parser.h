#pragma once
// The parser of the script language: reads the tokens of one source text and
// builds its syntax tree. The definitions of each text, led by a root node,
// are joined to one global tree, so that the sources of a project parsed one
// after another form one tree.

#include <cstdint>

class cTreeNod;

// Head of the list of all definitions parsed since the driver last cleared it.
extern cTreeNod* g_pScrParseRoot;
// Set to 1 by every reported syntax error; the driver clears it.
extern int32_t g_iScrParseError;

// Parses the current scanner input to its end (the grammar is Parser.y). 0 when
// the whole text was read (syntax errors passed over by recovery included), 1
// after a syntax error with no recovery point or at a tree deeper than
// cTreeNod::kMaxDepth (reported, and the error flag set), 2 when the parse
// stacks overflow.
int Parser();
// Logs "Syntax error on line : %i : %s\n" with the current line and sets the error flag.
void ScrParseError(const char* message);
// Joins the sibling list that node heads to the end of head's list; a null
// head makes node a list of its own.
void AppendNode(cTreeNod* head, cTreeNod* node);
