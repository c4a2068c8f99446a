// The suppressions hide no leak of the tool's own. fontconfig is built
// without frame pointers, so a suppression of it matches every block it
// allocates, the tool's own font pattern among them: the whole suite's file
// has none, and the lost display's file, which has one, is given to that
// end alone. A program that leaks such a pattern is reported under the
// suite's options as the sanitizer stage gives them (tools/test.sh), and
// passes only under the lost display's.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ended {
  int status = -1;
  std::string err;
};

Ended runLeakWith(const std::string& lsanOptions) {
  std::FILE* err = std::tmpfile();
  if (err == nullptr)
    return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(err), STDERR_FILENO);
    ::setenv("LSAN_OPTIONS", lsanOptions.c_str(), 1);
    ::execl(FONTCONFIG_LEAK_PROGRAM, FONTCONFIG_LEAK_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Ended ended;
  if (pid > 0)
    ::waitpid(pid, &ended.status, 0);
  std::rewind(err);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, err)) > 0;)
    ended.err.append(buf, n);
  std::fclose(err);
  return ended;
}

TEST(SanitizerSuppressions, AFontconfigLeakOfTheToolsOwnIsReported) {
  // The options of the sanitizer stage when the suite runs under it, else
  // the suite's file as that stage gives it.
  const char* suite = std::getenv("LSAN_OPTIONS");
  const std::string suiteOptions =
      suite != nullptr && std::string(suite).find("suppressions=") != std::string::npos
          ? suite
          : "suppressions=" SUITE_LSAN_SUPPRESSIONS;
  const Ended reported = runLeakWith(suiteOptions);
  ASSERT_TRUE(WIFEXITED(reported.status)) << reported.err;
  EXPECT_NE(WEXITSTATUS(reported.status), 0) << "not reported under " << suiteOptions;
  EXPECT_NE(reported.err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << reported.err;

  // The lost display's file does hide it: the entry moved, it is not gone.
  const Ended hidden = runLeakWith("suppressions=" LOST_DISPLAY_LSAN_SUPPRESSIONS " print_suppressions=0");
  ASSERT_TRUE(WIFEXITED(hidden.status)) << hidden.err;
  EXPECT_EQ(WEXITSTATUS(hidden.status), 0) << hidden.err;
}

} // namespace
