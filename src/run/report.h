// Report-writing helpers: a line assembled piece by piece on a unit's open
// line (WREAL ... WENDLINE), or in a caller's text buffer (SREAL, SBLANK).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelmo {

class Unit;

void WREAL(Unit& u, int w, int n, double x);
void WINT(Unit& u, int w, int v);
void WBLANK(Unit& u, int m);
void WTEXT10(Unit& u, std::string_view text10);
void WTEXT6(Unit& u, std::string_view text6);
void WCHAR(Unit& u, char ch);
void WTRIM(Unit& u, std::string_view text);
void WTEXT2(Unit& u, std::string_view text2);
void WTEXT3(Unit& u, std::string_view text3);
void WENDLINE(Unit& u);

// Places x (w columns, n digits, the SREAL number rule) in buf at columns
// col+1 .. col+w and advances col. The buffer grows when it is too short.
void SREAL(std::string& buf, int w, int n, double x, int& col);
void SBLANK(std::string& buf, int m, int& col);
// The same on a line of fixed length (a caller's array, blank beforehand):
// nothing is allocated; columns past the end of the line are dropped, col
// advancing as on a buffer.
void SREAL(std::span<char> line, int w, int n, double x, int& col);
void SBLANK(std::span<char> line, int m, int& col);

}  // namespace kelmo
