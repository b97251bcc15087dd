#include "support/percent_one.h"

std::string ReplacePercentOne(const std::string& templ, const std::string& url) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = templ.find("%1"); at != std::string::npos; at = templ.find("%1", from)) {
    result.append(templ, from, at - from).append(url);
    from = at + 2;
  }
  return result.append(templ, from, std::string::npos);
}
