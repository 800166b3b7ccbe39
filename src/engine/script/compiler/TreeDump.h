#pragma once
// A one-line text form of a syntax tree, for tests and for looking at what a
// script parsed into: (KIND name:type child ...), "_" for an absent child in
// the middle, [a b] for a child that heads a list of several nodes.

#include <string>

class cTreeNod;

// The nodes of a sibling list, separated by blanks.
std::string DumpTree(const cTreeNod* list);
// One node and its children, without its following siblings.
std::string DumpNode(const cTreeNod* node);
// The name of a node kind without its prefix ("SUB" for TN_SUB), or its number.
std::string TreeKindName(int kind);
