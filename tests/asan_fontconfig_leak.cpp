// A program that leaks what the tool's own font code makes (the pattern of
// the system sans, platform/vcl_font.cpp) and nothing else, so that the
// suppressions test can see whether LeakSanitizer reports it.

#include <fontconfig/fontconfig.h>

namespace {

// Out of line, so no pointer to the pattern is left on main's stack.
[[gnu::noinline]] void leakAPattern() {
  if (FcPattern* pattern = FcPatternCreate())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
}

} // namespace

int main() {
  leakAPattern();
  return 0;
}
