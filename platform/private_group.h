#pragma once
// The user's private group: the group of the user's account, named as the
// user, with no member listed but the user and no other account's group.
// A umask of 002 makes every file the user writes writable by that group,
// and nobody else is in it, so its write permission is the user's own. The
// account says so, not the group the tool runs under: after `sg dialout` or
// `newgrp` the user's own files keep their group.
//
// Plain C++, no Qt: the rule over the account and group entries as data,
// and the reading of those entries from the system.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AccountEntry {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;  // the account's own group
};

struct GroupEntry {
  std::string name;
  gid_t gid = 0;
  std::vector<std::string> members;
};

// What the rule is judged on for one group.
struct PrivateGroupFacts {
  std::optional<AccountEntry> user;  // the account of the user running the tool
  std::optional<GroupEntry> group;   // the group's entry
  // The accounts whose own group it is, of every account that could be
  // listed; `allListed` is false when that list may lack one.
  std::vector<AccountEntry> accountsOfGroup;
  bool allListed = false;
};

// Whether `gid` is the private group of the user the facts name. Root has
// none.
bool isPrivateGroup(gid_t gid, const PrivateGroupFacts& facts);

// The facts for `gid` and the user the tool runs as (its effective user),
// read with the reentrant account calls; the accounts are those of the
// system's account file (/etc/passwd), read through a stream of this call's
// own. A user whose account is not in that file comes from a directory whose
// accounts cannot be listed, so for that user not every account is listed.
PrivateGroupFacts privateGroupFactsOf(gid_t gid);

inline bool isPrivateGroupOfUser(gid_t gid) { return isPrivateGroup(gid, privateGroupFactsOf(gid)); }

}  // namespace platform
