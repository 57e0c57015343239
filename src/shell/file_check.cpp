/*
 * Tells whether a name, possibly with wildcards, matches a regular file. The name is split at its
 * last slash; a plain last component goes straight to stat, while a pattern is tried against the
 * directory's entries until one fits.
 */
#include "shell/file_check.h"

#include <dirent.h>
#include <sys/stat.h>

namespace morlit {

namespace {
// "*" matches any run of characters, "?" any one; everything else itself.
bool wildMatch(const char* p, const char* s) {
  // These remember the last "*" and where its run ends, so a mismatch lets it take one more
  // character. With "a*b" and "acb", b fails on c, the star takes c, and b then matches.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '?' || (*p != '*' && *p == *s)) {
      ++p;
      ++s;
    } else if (*p == '*') {
      star = p++;
      resume = s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

bool isRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool scenarioFileExists(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  // The slash stays in dir, so "/x" searches "/" and entry names can be appended directly.
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);
  if (pattern.empty() || pattern.front() == '.') return false;
  if (pattern.find_first_of("*?") == std::string::npos) return isRegular(name);

  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  std::string prefix = slash == std::string::npos ? "" : dir;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (wildMatch(pattern.c_str(), e->d_name) && isRegular(prefix + e->d_name)) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace morlit
