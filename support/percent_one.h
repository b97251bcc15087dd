#pragma once
// The "%1" of a command or DDE macro template that the registry holds.

#include <string>

// Puts url in place of each "%1" of the template, left to right; the search goes on
// after the inserted url, so a "%1" inside the url stays as it is. Nothing is quoted
// or escaped.
std::string ReplacePercentOne(const std::string& templ, const std::string& url);
