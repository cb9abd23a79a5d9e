#pragma once

// Line framing of the exchange, shared by the port and its tests.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ComOperation.h"

namespace comframing {

// Position of the first line of text that begins with prefix, or npos.
std::size_t findLineStartingWith(const std::string& text, std::string_view prefix);
// "OK", "ERROR", or a line beginning "+CME ERROR:" / "+CMS ERROR:".
bool isFinalLine(std::string_view line);
bool hasFinalResult(const std::string& text);
// Where the text after the first final result line begins, or npos.
std::size_t afterFirstFinal(const std::string& text);
bool hasCallResult(const std::string& text);
// Cuts the report lines of the table out of text, in table order.
void cutReports(std::string& text, const char* prefix, std::vector<UnsolicitedReportDataType>& out);
// The same on the part of a growing text that came after the complete lines
// already cut: kept[row] tells whether that row's line named by the prefix
// was left in the earlier part (and is updated).
void cutReports(std::string& text, const char* prefix, std::vector<UnsolicitedReportDataType>& out,
                bool (&kept)[_gUnsolicitedReportTableArrayCount]);

} // namespace comframing
