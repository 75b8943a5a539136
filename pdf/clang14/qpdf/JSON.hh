// Stands in for qpdf's JSON header when clang 14 compiles this library (the fuzz
// build): that header defines a class holding a std::vector of itself, which clang 14
// refuses in C++20 mode. qpdf's other headers only name JSON in declarations of
// functions this project never calls, so an incomplete class serves them.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class JSON;
