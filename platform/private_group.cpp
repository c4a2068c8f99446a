#include "platform/private_group.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// The reentrant account calls take a buffer for the entry's strings; a
// longer entry than it holds asks for a larger one.
constexpr std::size_t kFirstBuffer = 4096;
constexpr std::size_t kLargestBuffer = std::size_t(1) << 20;

std::optional<platform::AccountEntry> accountOf(uid_t uid) {
  std::vector<char> buffer(kFirstBuffer);
  passwd entry {};
  passwd* found = nullptr;
  int error = 0;
  while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < kLargestBuffer)
    buffer.resize(buffer.size() * 2);
  if (error != 0 || found == nullptr || found->pw_name == nullptr) return std::nullopt;
  return platform::AccountEntry {found->pw_name, found->pw_uid, found->pw_gid};
}

std::optional<platform::GroupEntry> groupOf(gid_t gid) {
  std::vector<char> buffer(kFirstBuffer);
  group entry {};
  group* found = nullptr;
  int error = 0;
  while ((error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < kLargestBuffer)
    buffer.resize(buffer.size() * 2);
  if (error != 0 || found == nullptr || found->gr_name == nullptr) return std::nullopt;
  platform::GroupEntry g {found->gr_name, found->gr_gid, {}};
  for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
    g.members.emplace_back(*member);
  return g;
}

}  // namespace

bool platform::isPrivateGroup(gid_t gid, const PrivateGroupFacts& facts) {
  if (!facts.user || facts.user->uid == 0 || facts.user->gid != gid) return false;
  if (!facts.group || facts.group->gid != gid || facts.group->name != facts.user->name) return false;
  for (const std::string& member : facts.group->members) {
    if (member != facts.user->name) return false;
  }
  for (const AccountEntry& account : facts.accountsOfGroup) {
    if (account.gid == gid && account.uid != facts.user->uid) return false;
  }
  return facts.allListed;
}

platform::PrivateGroupFacts platform::privateGroupFactsOf(gid_t gid) {
  PrivateGroupFacts facts;
  facts.user = accountOf(::geteuid());
  facts.group = groupOf(gid);
  if (!facts.user) return facts;
  // The walk of the accounts through getpwent would share the one stream
  // of the process's account database with any other walk in it (setpwent
  // there restarts this one, this one's restarts theirs): the file is read
  // through a stream of its own instead.
  std::FILE* file = std::fopen("/etc/passwd", "re");
  if (file == nullptr) return facts;
  std::vector<char> buffer(kFirstBuffer);
  bool userListed = false;
  int error = 0;
  for (;;) {
    passwd entry {};
    passwd* found = nullptr;
    error = ::fgetpwent_r(file, &entry, buffer.data(), buffer.size(), &found);
    // A line too long for the buffer is read again, into a larger one.
    if (error == ERANGE && buffer.size() < kLargestBuffer) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr) break;
    if (found->pw_uid == facts.user->uid) userListed = true;
    if (found->pw_gid == gid)
      facts.accountsOfGroup.push_back({found->pw_name != nullptr ? found->pw_name : "", found->pw_uid, found->pw_gid});
  }
  std::fclose(file);
  facts.allListed = error == ENOENT && userListed;
  return facts;
}
