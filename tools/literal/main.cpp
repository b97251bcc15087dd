// fotoscatto-literal: makes and checks the program's scrambled literals.
//   fotoscatto-literal encode   clear bytes on stdin  -> literal on stdout
//   fotoscatto-literal decode   literal on stdin      -> clear bytes on stdout
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "support/literals.h"
#include "support/scrambler.h"

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "encode" && mode != "decode") {
    std::fprintf(stderr, "usage: fotoscatto-literal encode|decode < input > output\n");
    return 2;
  }
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string output;
  if (mode == "encode") {
    output = FormatCodeList(TransformText(input, kProgramKey, true));
  } else {
    // A literal kept in a file usually ends with a newline; it is not part of it.
    while (!input.empty() && (input.back() == '\n' || input.back() == '\r')) input.pop_back();
    output = UnscrambleText(input);
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return 0;
}
