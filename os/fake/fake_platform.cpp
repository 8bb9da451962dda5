/*
 * Keeps a registry, a file system, the environment, shell folders, version resources, processes,
 * scheduled tasks, shutdown, message boxes, forms and a check-box list in memory, behind the
 * platform's interfaces. FakePlatform installs them all at once, so the program's calls reach
 * them. Registry keys and file paths are stored under lower-case keys and keep their first
 * spelling for display. Files resolve short names and then junctions. Public fields set by a test
 * (readOnlyKeys, inUse, failCopy, throwOnFind, unavailable and the like) make chosen calls fail.
 * Lists such as pathsSeen, apisSeen and journal record the calls made, in order.
 */
#include "os/fake/fake_platform.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>

#include "core/loaded_forms.h"

namespace flinkolo::os::fake {
namespace {

// Only ASCII A to Z is folded. The bytes of UTF-8 letters such as "Ä" stay as they are.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// Wildcard match of a file name as FindFirstFile does it, for the masks the program uses.
bool MatchesMask(const std::string& name, const std::string& mask) {
  // Both masks match any name, even one without a dot, as "*.*" does in FindFirstFile.
  if (mask == "*.*" || mask == "*") return true;
  const std::string n = Lower(name), m = Lower(mask);
  // The match is greedy with backtracking. `star` holds the mask position of the last '*', and
  // `mark` holds the name position where that star's run began.
  std::size_t ni = 0, mi = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
      ++ni;
      ++mi;
    } else if (mi < m.size() && m[mi] == '*') {
      star = mi++;
      mark = ni;
    } else if (star != std::string::npos) {
      // A mismatch after a star lets the star take one more character and retries the mask right
      // after it. For "*.log" against "a.b.log", the star first stops at the first dot, fails at
      // "b", and grows until ".log" matches the end.
      mi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') ++mi;
  return mi == m.size();
}

// Whether every character of the UTF-8 text has a place in Windows-1252.
bool InWindows1252(const std::string& utf8) {
  // The characters of 0x80 to 0x9F; the five unassigned bytes map to the control characters of their number.
  static const std::u32string kHigh =
      U"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039"
      U"\u0152\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
      U"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
    // gives 3, and 11110xxx gives 4. A lone continuation byte or an invalid lead gives 0.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || i + length > utf8.size()) return false;
    // Masking with 0x7F >> length keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F
    // for 3, 0x07 for 4. For "é" (C3 A9): 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    // ASCII and U+00A0 to U+00FF have the same number in the code page.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) continue;
    // Any other character passes only as one of the 32 listed for the bytes 0x80 to 0x9F.
    if (kHigh.find(code) == std::u32string::npos) return false;
  }
  return true;
}

}  // namespace

// ---- registry ----

std::string FakeRegistry::Id(Hive hive, const std::string& key) {
  std::string path = key;
  while (!path.empty() && path.back() == '\\') path.pop_back();  // as the registry, which ignores it
  // The hive's number and the lower-case path form one map key. "Software\Prod\" and
  // "SOFTWARE\prod" therefore give the same key.
  return std::to_string(static_cast<std::uint32_t>(hive)) + ":" + Lower(path);
}

void FakeRegistry::CreateKey(Hive hive, const std::string& key) {
  // Each ancestor is created too: "A\B\C" makes "A", "A\B" and "A\B\C".
  std::size_t from = 0;
  while (true) {
    const auto slash = key.find('\\', from);
    const std::string prefix = key.substr(0, slash);
    // An empty prefix, from a leading backslash, is skipped.
    if (!prefix.empty()) {
      auto& k = keys_[Id(hive, prefix)];
      // A key that exists already keeps the spelling it was first created with.
      if (k.name.empty())
        k.name = prefix.substr(prefix.rfind('\\') == std::string::npos ? 0 : prefix.rfind('\\') + 1);
    }
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
}

std::optional<RegValue> FakeRegistry::QueryValue(Hive hive, const std::string& key, const std::string& name) {
  const auto k = keys_.find(Id(hive, key));
  if (k == keys_.end()) return std::nullopt;
  // Values are stored under the lower-case name, paired with the name as first written, so lookup
  // ignores case.
  const auto v = k->second.values.find(Lower(name));
  if (v == k->second.values.end()) return std::nullopt;
  return v->second.second;
}

bool FakeRegistry::SetValue(Hive hive, const std::string& key, const std::string& name,
                            const RegValue& value) {
  // The lock is a case-blind prefix test on the key text alone, whatever the hive.
  for (const auto& locked : readOnlyKeys)
    if (Lower(key).starts_with(Lower(locked))) return false;
  // Writing a value creates its key and all missing parents.
  CreateKey(hive, key);
  keys_[Id(hive, key)].values[Lower(name)] = {name, value};
  // afterChange runs only after a change that was made.
  if (afterChange) afterChange();
  return true;
}

std::vector<std::string> FakeRegistry::SubkeyNames(Hive hive, const std::string& key) {
  // The registry lists subkeys sorted without regard to case.
  const std::string parent = Id(hive, key) + "\\";
  std::vector<std::string> names;
  for (const auto& [id, k] : keys_)
    if (id.starts_with(parent) && id.find('\\', parent.size()) == std::string::npos) names.push_back(k.name);
  return names;
}

std::optional<std::vector<std::string>> FakeRegistry::ValueNames(Hive hive, const std::string& key) {
  const auto k = keys_.find(Id(hive, key));
  // A missing key gives nullopt, while a key without values gives an empty list.
  if (k == keys_.end()) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& [lower, entry] : k->second.values) names.push_back(entry.first);
  return names;
}

bool FakeRegistry::KeyExists(Hive hive, const std::string& key) { return keys_.count(Id(hive, key)) != 0; }

bool FakeRegistry::CanChangeValues(Hive hive, const std::string& key) {
  // A key is changeable only when it exists and no locked prefix covers it.
  for (const auto& locked : readOnlyKeys)
    if (Lower(key).starts_with(Lower(locked))) return false;
  return KeyExists(hive, key);
}

bool FakeRegistry::FitsAnsiCodePage(Hive hive, const std::string& key, const std::string& name) {
  const auto value = QueryValue(hive, key, name);
  // A missing value never fits.
  if (!value) return false;
  // The data is checked only for text types. Numbers and binary data always fit.
  return InWindows1252(key) && InWindows1252(name) &&
         (!IsTextType(value->type) || InWindows1252(value->data));
}

bool FakeRegistry::DeleteValue(Hive hive, const std::string& key, const std::string& name) {
  for (const auto& locked : readOnlyKeys)
    if (Lower(key).starts_with(Lower(locked))) return false;
  const auto k = keys_.find(Id(hive, key));
  // The call fails for a missing key as well as for a missing value.
  if (k == keys_.end() || k->second.values.erase(Lower(name)) != 1) return false;
  if (afterChange) afterChange();
  return true;
}

bool FakeRegistry::DeleteKey(Hive hive, const std::string& key) {
  for (const auto& locked : readOnlyKeys)
    if (Lower(key).starts_with(Lower(locked))) return false;
  const auto k = keys_.find(Id(hive, key));
  // Only a key without subkeys can go. Its values go with it.
  if (k == keys_.end() || !SubkeyNames(hive, key).empty()) return false;
  keys_.erase(k);
  if (afterChange) afterChange();
  return true;
}

// ---- files ----

std::string FakeFiles::Normalize(const std::string& path) const {
  // Example: "\\?\UNC\srv\sh\x" becomes "\\srv\sh\x", "\\?\C:\x" becomes "C:\x", and "\Temp"
  // becomes "C:\Temp".
  std::string p = path;
  if (p.starts_with("\\\\?\\UNC\\"))
    p = "\\\\" + p.substr(8);
  else if (p.starts_with("\\\\?\\"))
    p = p.substr(4);
  else if (p.starts_with("\\") && !p.starts_with("\\\\"))
    p = "C:" + p;  // C: is the current drive
  while (p.size() > 1 && p.back() == '\\' && !(p.size() == 3 && p[1] == ':')) p.pop_back();
  if (p.size() == 3 && p[1] == ':') p.pop_back();  // "C:\" is the drive "C:"
  p = Lengthen(p);
  // What lies below a junction lies below its target; the link itself stays a path of its own.
  for (int depth = 0; depth < 16; ++depth) {
    const std::string lower = Lower(p);
    const auto junction = std::find_if(junctions_.begin(), junctions_.end(), [&](const auto& j) {
      // Only paths strictly below a junction are redirected. With "c:\a" leading to "D:\b",
      // "C:\a\x" becomes "D:\b\x", while "C:\a" stays itself.
      return lower.size() > j.first.size() && lower.starts_with(j.first) && lower[j.first.size()] == '\\';
    });
    if (junction == junctions_.end()) break;
    p = junction->second + p.substr(junction->first.size());
  }
  return p;
}

std::string FakeFiles::Lengthen(const std::string& path) const {
  std::string p = path;
  // Each short name stands for a path that may begin with another one.
  for (std::size_t round = 0; round <= longNames.size(); ++round) {
    const std::string lower = Lower(p);
    const auto name = std::find_if(longNames.begin(), longNames.end(), [&](const auto& n) {
      const std::string shortName = Lower(n.first);
      // The short name must cover whole path names. {"C:\DOKUME~1", "C:\Documents and Settings"}
      // turns "C:\DOKUME~1\Anna" into "C:\Documents and Settings\Anna" but leaves "C:\DOKUME~10"
      // alone.
      return lower.starts_with(shortName) &&
             (lower.size() == shortName.size() || lower[shortName.size()] == '\\');
    });
    if (name == longNames.end()) break;
    p = name->second + p.substr(name->first.size());
  }
  return p;
}

std::string FakeFiles::Key(const std::string& path) const { return Lower(Normalize(path)); }

std::string FakeFiles::Parent(const std::string& normalized) {
  const auto slash = normalized.rfind('\\');
  // A backslash at index 0 or 1, or none at all, gives no parent. "C:\a" gives "C:", and "C:"
  // gives "".
  return slash == std::string::npos || slash < 2 ? "" : normalized.substr(0, slash);
}

bool FakeFiles::ParentExists(const std::string& normalized) const {
  const std::string parent = Lower(Parent(normalized));
  if (parent.empty()) return false;
  // A root counts as an existing folder without an entry of its own.
  if (roots_.count(parent)) return true;
  const auto e = entries_.find(parent);
  return e != entries_.end() && (e->second.attributes & kAttrDirectory);
}

void FakeFiles::Note(FileApi api, const std::string& path) {
  pathsSeen.push_back(path);
  apisSeen.push_back(api);
}

void FakeFiles::AddRoot(const std::string& root) { roots_.insert(Key(root)); }

void FakeFiles::AddFolder(const std::string& path, std::uint32_t attributes) {
  const std::string n = Normalize(path);
  // Missing ancestors are added first, recursively, up to a root.
  if (!ParentExists(n) && !roots_.count(Lower(Parent(n))) && !Parent(n).empty() && !roots_.count(Lower(n)))
    AddFolder(Parent(n));
  // A root gets no entry: it exists through roots_ alone.
  if (roots_.count(Lower(n))) return;
  // The directory bit is always set. The display name is the last path name as written.
  entries_[Lower(n)] = {n.substr(n.rfind('\\') + 1), attributes | kAttrDirectory, ""};
}

void FakeFiles::AddFile(const std::string& path, std::uint32_t attributes, const std::string& content) {
  const std::string n = Normalize(path);
  // A file replaces any entry of its name, and its parents are created as folders.
  if (!ParentExists(n)) AddFolder(Parent(n));
  // The directory bit is always cleared for a file.
  entries_[Lower(n)] = {n.substr(n.rfind('\\') + 1), attributes & ~kAttrDirectory, content};
}

void FakeFiles::AddJunction(const std::string& link, const std::string& target) {
  const std::string n = Normalize(link);
  if (!ParentExists(n)) AddFolder(Parent(n));
  // The link is a directory and a reparse point. Its target is normalized now and need not exist.
  entries_[Lower(n)] = {n.substr(n.rfind('\\') + 1), kAttrDirectory | kAttrReparsePoint, ""};
  junctions_[Lower(n)] = Normalize(target);
}

std::string FakeFiles::Content(const std::string& path) const {
  const auto e = entries_.find(Key(path));
  // A missing file reads as empty text.
  return e == entries_.end() ? std::string() : e->second.content;
}

bool FakeFiles::Exists(const std::string& path) const {
  return entries_.count(Key(path)) != 0 || roots_.count(Key(path)) != 0;
}

SearchHandle FakeFiles::FindFirst(FileApi api, const std::string& pattern, FindData& entry) {
  Note(api, pattern);
  if (throwOnFind) throw std::runtime_error("Pfad nicht gefunden");
  const auto slash = pattern.rfind('\\');
  // A pattern with no folder part finds nothing.
  if (slash == std::string::npos) return kNoSearch;
  // The pattern \*.* searches the root of the current drive.
  std::string folder = Key(slash == 0 ? "\\" : pattern.substr(0, slash));
  // Normalize redirects only what lies below a junction, so a search in the link itself is
  // redirected here to its target.
  if (const auto junction = junctions_.find(folder); junction != junctions_.end())
    folder = Lower(junction->second);
  const std::string mask = pattern.substr(slash + 1);
  const bool isRoot = roots_.count(folder) != 0;
  const auto f = entries_.find(folder);
  if (!isRoot && (f == entries_.end() || !(f->second.attributes & kAttrDirectory))) return kNoSearch;

  std::deque<FindData> found;
  // "." and ".." come first in any folder but a root, whenever the mask matches ".", as "*" and
  // "*.*" do.
  if (!isRoot && MatchesMask(".", mask)) {
    found.push_back({kAttrDirectory, "."});
    found.push_back({kAttrDirectory, ".."});
  }
  for (const auto& [key, e] : entries_)
    if (key.size() > folder.size() + 1 && key.starts_with(folder + "\\") &&
        key.find('\\', folder.size() + 1) == std::string::npos && MatchesMask(e.name, mask))
      found.push_back({e.attributes, e.name});
  // An empty result opens no search. Otherwise the first entry is returned and the rest wait under
  // a new handle.
  if (found.empty()) return kNoSearch;
  entry = found.front();
  found.pop_front();
  searches_[nextSearch_] = std::move(found);
  return nextSearch_++;
}

bool FakeFiles::FindNext(FileApi api, SearchHandle search, FindData& entry) {
  // FindNext records the API but not a path. It stays false once the handle's entries are used up,
  // or for a handle that was never opened.
  apisSeen.push_back(api);
  if (throwOnFind) throw std::runtime_error("Suche abgebrochen");
  const auto s = searches_.find(search);
  if (s == searches_.end() || s->second.empty()) return false;
  entry = s->second.front();
  s->second.pop_front();
  return true;
}

// True only for a handle that was still open.
bool FakeFiles::CloseFind(SearchHandle search) { return searches_.erase(search) == 1; }

std::int64_t FakeFiles::GetAttributes(FileApi api, const std::string& path) {
  Note(api, path);
  const auto e = entries_.find(Key(path));
  if (e != entries_.end()) return e->second.attributes;
  // A missing path gives -1. A root reads as a plain directory.
  return roots_.count(Key(path)) ? std::int64_t{kAttrDirectory} : std::int64_t{-1};
}

std::optional<std::string> FakeFiles::LongPathName(FileApi api, const std::string& path) {
  Note(api, path);
  if (!Exists(path)) return std::nullopt;
  // Only short names are expanded. Junctions and closing backslashes stay as given.
  return Lengthen(path);
}

bool FakeFiles::SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) {
  Note(api, path);
  const auto e = entries_.find(Key(path));
  if (e == entries_.end()) return false;
  // The directory bit cannot be set or cleared this way. Roots have no entry and fail.
  e->second.attributes = (e->second.attributes & kAttrDirectory) | (attributes & ~kAttrDirectory);
  return true;
}

namespace {

// Holds every deletion back until Wait or destruction. Wait then deletes the files in the order
// they were given.
class HeldBackDeletions : public FileDeletions {
 public:
  HeldBackDeletions(Files& files, FileApi api, std::function<void()> whileWaiting)
      : files_(files), api_(api), whileWaiting_(std::move(whileWaiting)) {}
  ~HeldBackDeletions() override { Wait(); }
  HeldBackDeletions(const HeldBackDeletions&) = delete;
  HeldBackDeletions& operator=(const HeldBackDeletions&) = delete;
  void Delete(const std::string& path) override { held_.push_back(path); }
  bool Wait() override {
    bool allGone = true;
    // The walk waits while each held-back file goes.
    for (const std::string& path : held_) {
      // The delete comes first in the expression, so every file is tried even after one fails.
      // whileWaiting runs after each file.
      allGone = files_.DeleteFileAt(api_, path) && allGone;
      if (whileWaiting_) whileWaiting_();
    }
    // The list is emptied, so a second Wait, or the one in the destructor, deletes nothing again.
    held_.clear();
    return allGone;
  }

 private:
  Files& files_;
  FileApi api_;
  std::function<void()> whileWaiting_;
  std::vector<std::string> held_;
};

}  // namespace

std::unique_ptr<FileDeletions> FakeFiles::StartDeletions(FileApi api, std::function<void()> whileWaiting) {
  return std::make_unique<HeldBackDeletions>(*this, api, std::move(whileWaiting));
}

bool FakeFiles::DeleteFileAt(FileApi api, const std::string& path) {
  Note(api, path);
  // onDelete runs before the checks, even for a file that then stays.
  if (onDelete) onDelete();
  const auto e = entries_.find(Key(path));
  // Folders, read-only files, missing files and files named in inUse all fail.
  if (e == entries_.end() || (e->second.attributes & (kAttrDirectory | kAttrReadOnly))) return false;
  for (const auto& open : inUse)
    if (Key(open) == e->first) return false;
  entries_.erase(e);
  return true;
}

bool FakeFiles::RemoveDir(FileApi api, const std::string& path) {
  Note(api, path);
  const std::string key = Key(path);
  const auto e = entries_.find(key);
  if (e == entries_.end() || !(e->second.attributes & kAttrDirectory)) return false;
  // Removing a junction takes away only the link entry, never what lies in its target.
  if (junctions_.erase(key)) {  // the link goes, whatever its target holds
    entries_.erase(e);
    return true;
  }
  // Any entry whose key begins with the folder plus a backslash means it is not empty.
  for (const auto& [other, unused] : entries_)
    if (other.starts_with(key + "\\")) return false;  // not empty
  entries_.erase(e);
  return true;
}

bool FakeFiles::MakeDir(FileApi api, const std::string& path) {
  Note(api, path);
  const std::string n = Normalize(path);
  // failMakeDir is matched against the normalized spelling, not the lower-case key. A folder that
  // exists, or one whose parent is missing, also fails.
  if (failMakeDir.count(n) || Exists(n) || !ParentExists(n)) return false;
  entries_[Lower(n)] = {n.substr(n.rfind('\\') + 1), kAttrDirectory, ""};
  return true;
}

bool FakeFiles::CopyFileTo(FileApi api, const std::string& from, const std::string& to) {
  // Only the source path is recorded.
  Note(api, from);
  const auto source = entries_.find(Key(from));
  if (source == entries_.end() || (source->second.attributes & kAttrDirectory) ||
      failCopy.count(Normalize(from)) || !ParentExists(Normalize(to)))
    return false;
  const auto target = entries_.find(Key(to));
  // An existing file is overwritten unless it is a folder or read-only.
  if (target != entries_.end() && (target->second.attributes & (kAttrDirectory | kAttrReadOnly)))
    return false;
  const std::string n = Normalize(to);
  // The copy takes the source's attributes and content, and the name as the target spells it.
  entries_[Lower(n)] = {n.substr(n.rfind('\\') + 1), source->second.attributes, source->second.content};
  return true;
}

bool FakeFiles::CopyFileIfAbsent(FileApi api, const std::string& from, const std::string& to) {
  // An existing target refuses the copy, though the source is still recorded as seen.
  if (entries_.count(Key(to)) || roots_.count(Key(to))) {
    Note(api, from);
    return false;
  }
  return CopyFileTo(api, from, to);
}

std::optional<std::string> FakeFiles::ReadBytes(FileApi api, const std::string& path, std::size_t most) {
  Note(api, path);
  const auto e = entries_.find(Key(path));
  if (e == entries_.end() || (e->second.attributes & kAttrDirectory)) return std::nullopt;
  for (const auto& open : inUse)
    if (Key(open) == e->first) return std::nullopt;
  // At most `most` bytes are returned. A shorter file comes back whole.
  return e->second.content.substr(0, most);
}

FileHandle FakeFiles::OpenForAppend(const std::string& path) {
  const std::string n = Normalize(path);
  const auto e = entries_.find(Lower(n));
  if (e == entries_.end()) {
    // A new file is created empty when its folder exists. Handle 0 means failure.
    if (!ParentExists(n)) return 0;
    entries_[Lower(n)] = {n.substr(n.rfind('\\') + 1), kAttrNormal, ""};
  } else if (e->second.attributes & (kAttrDirectory | kAttrReadOnly)) {
    return 0;
  }
  // Append handles start at position 0 and cannot be read.
  openFiles_[nextFile_] = {Lower(n), true, 0};
  return nextFile_++;
}

FileHandle FakeFiles::OpenForRead(const std::string& path) {
  const auto e = entries_.find(Key(path));
  // Only existing files that are not folders open. Handle 0 means failure.
  if (e == entries_.end() || (e->second.attributes & kAttrDirectory)) return 0;
  openFiles_[nextFile_] = {Key(path), false, 0};
  return nextFile_++;
}

IoResult FakeFiles::WriteText(FileHandle file, const std::string& text) {
  const auto f = openFiles_.find(file);
  // Error 6 is returned for an unknown handle or one opened for reading.
  if (f == openFiles_.end() || !f->second.append) return {false, 6, "Das Handle ist ungültig."};
  // writeFailure, when set, fails every write to a valid handle.
  if (writeFailure) return *writeFailure;
  entries_[f->second.key].content += text;
  return {};
}

std::optional<std::string> FakeFiles::ReadLine(FileHandle file) {
  const auto f = openFiles_.find(file);
  if (f == openFiles_.end() || f->second.append) return std::nullopt;
  // lineReads counts every read of a valid handle. The read whose number equals failingLineRead
  // throws instead.
  if (++lineReads == failingLineRead) throw std::bad_alloc();
  const std::string& content = entries_[f->second.key].content;
  std::size_t& pos = f->second.readPos;
  if (pos >= content.size()) return std::nullopt;
  const auto end = content.find("\r\n", pos);
  std::string line = content.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  // Lines end at CRLF. "a\r\nb" yields "a", then "b", then nullopt, while "a\r\n" yields "a" and
  // then nullopt.
  pos = end == std::string::npos ? content.size() : end + 2;
  return line;
}

void FakeFiles::CloseFile(FileHandle file) { openFiles_.erase(file); }

// ---- system, shell, versions ----

std::optional<OsVersion> FakeSystem::ReadVersion(bool extended) {
  // Without a version both reads fail, and extendedFails fails only the extended one.
  if (!version || (extended && extendedFails)) return std::nullopt;
  OsVersion v = *version;
  if (!extended) {
    // The basic read carries no suite mask and no product type.
    v.suiteMask = 0;
    v.productType = 0;
  }
  return v;
}

std::optional<std::string> FakeSystem::EnvironmentVariable(const std::string& name) {
  // Every lookup is counted, found or not. Names match without regard to ASCII case.
  ++environmentLookups;
  for (const auto& [key, value] : environment)
    if (Lower(key) == Lower(name)) return value;
  return std::nullopt;
}

bool FakeSystem::IsUnbrandedSystemFile(const std::string& path) {
  for (const std::string& file : unbrandedSystemFiles)
    if (Lower(file) == Lower(path)) return true;
  return false;
}

std::string FakeSystem::SortKey(const std::string& text) {
  // The letters first (umlauts as their vowels), then the umlauts; the letter case not at all.
  static const std::pair<const char*, const char*> kFolded[] = {
      {"\xC3\xA4", "a"}, {"\xC3\xB6", "o"}, {"\xC3\xBC", "u"}, {"\xC3\x84", "a"},
      {"\xC3\x96", "o"}, {"\xC3\x9C", "u"}, {"\xC3\x9F", "ss"}};
  std::string letters;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool folded = false;
    for (const auto& [from, to] : kFolded) {
      // Each umlaut is two bytes in UTF-8 and is compared as one unit.
      if (text.compare(i, 2, from) == 0) {
        letters += to;
        // The second byte is skipped, since it was folded together with the first.
        ++i;
        folded = true;
        break;
      }
    }
    if (!folded) letters += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  }
  // The folded letters decide first, and the lower-case text after \x01 breaks ties. "Apfel" and
  // "apfel" are equal, while "Äpfel" sorts right after them because its byte 0xC3 is above "a".
  return letters + '\x01' + Lower(text);
}

std::optional<std::string> FakeShell::FolderPath(int csidl) {
  const auto f = folderPaths.find(csidl);
  // A folder the test did not name gives nullopt.
  return f == folderPaths.end() ? std::nullopt : std::optional(f->second);
}

std::optional<std::string> FakeShell::SpecialFolderPath(int csidl) {
  const auto f = specialFolderPaths.find(csidl);
  return f == specialFolderPaths.end() ? std::nullopt : std::optional(f->second);
}

std::optional<std::string> FakeShell::UserFolderPath(UserFolder folder) {
  const auto f = userFolders.find(folder);
  return f == userFolders.end() ? std::nullopt : std::optional(f->second);
}

std::optional<Shortcut> FakeShell::ReadShortcut(const std::string& path) {
  // The path is matched without regard to ASCII case.
  for (const auto& [file, shortcut] : shortcuts)
    if (Lower(file) == Lower(path)) return shortcut;
  return std::nullopt;
}

bool FakeShell::OpenWithShell(const std::string& address) {
  // The address is recorded, and onOpen runs, even when shellRefuses makes the call fail.
  openedWithShell.push_back(address);
  if (onOpen) onOpen();
  return !shellRefuses;
}

bool FakeShell::OpenInBrowserObject(const std::string& address) {
  // A missing browser object fails before anything is recorded.
  if (browserObjectMissing) return false;
  openedInBrowserObject.push_back(address);
  if (onOpen) onOpen();
  return true;
}

std::optional<std::string> FakeVersionResources::Load(const std::string& path) {
  // The path itself serves as the loaded block.
  return files.count(path) ? std::optional(path) : std::nullopt;
}

std::optional<std::string> FakeVersionResources::QueryBytes(const std::string& block,
                                                            const std::string& subBlock) {
  const auto f = files.find(block);
  if (f == files.end()) return std::nullopt;
  // The root block "\" gives the fixed information, and only the translation table is offered
  // besides.
  if (subBlock == "\\") return f->second.fixedInfo;
  if (subBlock != "\\VarFileInfo\\Translation") return std::nullopt;
  return f->second.translation;
}

std::optional<std::string> FakeVersionResources::QueryText(const std::string& block,
                                                           const std::string& subBlock) {
  const auto f = files.find(block);
  if (f == files.end()) return std::nullopt;
  for (const auto& [sub, text] : f->second.texts)
    if (Lower(sub) == Lower(subBlock)) return text;  // block names match in either case
  return std::nullopt;
}

std::optional<std::string> FakeVersionResources::LoadStringResource(const std::string& module, int id,
                                                                    int bufferChars) {
  const auto s = strings.find({module, id});
  if (s == strings.end()) return std::nullopt;
  // A buffer of bufferChars holds one character fewer, for its terminator. With 5, "Dienste" gives
  // "Dien", and 0 or less gives "".
  return s->second.substr(0, static_cast<std::size_t>(bufferChars > 0 ? bufferChars - 1 : 0));
}

// ---- processes ----

std::uint32_t FakeProcesses::Start(const std::string& imagePath, std::uint32_t parentPid) {
  const std::uint32_t pid = nextPid_;
  // Process ids start at nextPid_ and step by 4, like Windows ids.
  nextPid_ += 4;
  // The file name is what follows the last backslash, or the whole path when there is none. A new
  // process is never protected.
  running[pid] = {parentPid, imagePath.substr(imagePath.rfind('\\') + 1), imagePath, false};
  return pid;
}

std::optional<std::vector<ProcessEntry>> FakeProcesses::Snapshot() {
  // snapshotFails fails the whole listing.
  if (snapshotFails) return std::nullopt;
  std::vector<ProcessEntry> entries;
  for (const auto& [pid, p] : running) entries.push_back({pid, p.parentPid, p.exeFile});
  return entries;
}

std::string FakeProcesses::ImagePath(std::uint32_t pid) {
  const auto p = running.find(pid);
  return p == running.end() ? "" : p->second.imagePath;
}

bool FakeProcesses::Terminate(std::uint32_t pid, std::uint32_t) {
  const auto p = running.find(pid);
  // The exit code is ignored. Protected or unknown processes stay, and only ended ones are
  // recorded.
  if (p == running.end() || p->second.protectedFromEnd) return false;
  running.erase(p);
  terminated.push_back(pid);
  return true;
}

bool FakeProcesses::IsRunning(std::uint32_t pid) { return running.count(pid) != 0; }

std::optional<std::vector<LoggedOnUser>> FakeProcesses::LoggedOnUsers(const std::string& server) {
  // The server asked for is recorded, whatever is returned.
  serverAsked = server;
  return users;
}

std::uint32_t FakeProcesses::StartWithoutWindow(const std::string& commandLine) {
  startedWithoutWindow.push_back(commandLine);
  if (startFails) return 0;
  // The command line is recorded even when the start fails (0). The image path is everything
  // before the first blank.
  return Start(commandLine.substr(0, commandLine.find(' ')));
}

std::uint32_t FakeProcesses::StartShown(const std::string& commandLine) {
  startedShown.push_back(commandLine);
  // cannotStart refuses only an exactly equal command line.
  if (startFails || cannotStart.count(commandLine)) return 0;
  return Start(commandLine.substr(0, commandLine.find(' ')));
}

// ---- tasks, shutdown ----

std::string FakeTaskScheduler::PathOf(const std::string& folder, const std::string& name) {
  // One backslash always separates folder and name: "\" with "T" gives "\T", and "\A" with "T"
  // gives "\A\T".
  return (folder.ends_with("\\") ? folder : folder + "\\") + name;
}

namespace {
// The folder of a task path or the parent of a folder path: "\" for the root's own.
std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  // "\A\T" gives "\A", and "\T" or "\" gives "\". So the walk up from any folder ends at the root.
  return slash == 0 || slash == std::string::npos ? "\\" : path.substr(0, slash);
}
}  // namespace

bool FakeTaskScheduler::FolderExists(const std::string& folder) const {
  // The root always exists. Other folders match exactly, letter case included.
  return folder == "\\" || std::find(folders.begin(), folders.end(), folder) != folders.end();
}

void FakeTaskScheduler::AddFolder(const std::string& path) {
  if (FolderExists(path)) return;
  // Parents are added before their child, and the recursion stops at the root.
  AddFolder(ParentOf(path));
  folders.push_back(path);
}

void FakeTaskScheduler::AddTask(const std::string& folder, const std::string& name,
                                const TaskDefinition& definition) {
  // A task added this way replaces any task of that path, with flags and logon type 0.
  AddFolder(folder);
  tasks[PathOf(folder, name)] = {definition, 0, 0};
}

TaskResult FakeTaskScheduler::FindTask(const std::string& folder, const std::string& name) {
  if (unavailable) return *unavailable;
  // A missing folder reads as a missing task here, while the calls that change tasks report a
  // missing path.
  if (!FolderExists(folder)) return kTaskNotFound;
  return tasks.count(PathOf(folder, name)) ? kTaskOk : kTaskNotFound;
}

TaskResult FakeTaskScheduler::DeleteTask(const std::string& folder, const std::string& name) {
  // Every call is counted, even one refused as unavailable.
  ++deleteCalls;
  if (unavailable) return *unavailable;
  if (!FolderExists(folder)) return kTaskPathNotFound;
  return tasks.erase(PathOf(folder, name)) ? kTaskOk : kTaskNotFound;
}

TaskResult FakeTaskScheduler::RegisterTask(const std::string& folder, const std::string& name,
                                           const TaskDefinition& definition, int flags, int logonType) {
  if (unavailable) return *unavailable;
  if (!FolderExists(folder)) return kTaskPathNotFound;
  const std::string path = PathOf(folder, name);
  // Create refuses an existing task and update refuses a missing one. Other flags take either
  // case.
  if (flags == kTaskCreate && tasks.count(path)) return kTaskExists;
  if (flags == kTaskUpdate && !tasks.count(path)) return kTaskNotFound;
  // An injected failure comes only after those checks, so it never hides them.
  if (const auto failure = failRegistration.find(path); failure != failRegistration.end())
    return failure->second;
  tasks[path] = {definition, flags, logonType};
  return kTaskOk;
}

TaskResult FakeTaskScheduler::ListFolders(const std::string& folder, std::vector<std::string>& subfolders) {
  if (unavailable) return *unavailable;
  if (!FolderExists(folder)) return kTaskPathNotFound;
  if (const auto failure = failFolderListing.find(folder); failure != failFolderListing.end())
    return failure->second;
  subfolders.clear();
  for (const std::string& path : folders)
    if (ParentOf(path) == folder) subfolders.push_back(path);
  return kTaskOk;
}

TaskResult FakeTaskScheduler::ListTasks(const std::string& folder, std::vector<TaskEntry>& entries) {
  if (unavailable) return *unavailable;
  if (!FolderExists(folder)) return kTaskPathNotFound;
  if (const auto failure = failTaskListing.find(folder); failure != failTaskListing.end())
    return failure->second;
  entries.clear();
  for (const auto& [path, registration] : tasks) {
    const TaskDefinition& definition = registration.definition;
    // Hidden tasks are left out of the listing.
    if (ParentOf(path) != folder || definition.settings.hidden) continue;
    TaskEntry entry;
    entry.name = path.substr(path.rfind('\\') + 1);
    entry.enabled = definition.settings.enabled;
    for (const TaskTrigger& trigger : definition.triggers) entry.triggerTypes.push_back(trigger.type);
    // A first action path is given only when the first action runs a program.
    if (!definition.actions.empty() && definition.actions.front().type == kActionExec)
      entry.firstActionPath = definition.actions.front().path;
    entries.push_back(entry);
  }
  return kTaskOk;
}

TaskResult FakeTaskScheduler::RegisterEnabled(const std::string& folder, const std::string& name,
                                              bool enabled, int flags, int logonType) {
  const std::string path = PathOf(folder, name);
  // The path is recorded before any check, so refused calls show up too.
  registerEnabledCalls.push_back(path);
  if (unavailable) return *unavailable;
  if (!FolderExists(folder)) return kTaskPathNotFound;
  const auto task = tasks.find(path);
  // Only the enabled flag, flags and logon type change. A missing task stays missing.
  if (task == tasks.end()) return kTaskNotFound;
  if (const auto failure = failRegistration.find(path); failure != failRegistration.end())
    return failure->second;
  task->second.definition.settings.enabled = enabled;
  task->second.flags = flags;
  task->second.logonType = logonType;
  if (afterChange) afterChange();
  return kTaskOk;
}

bool FakeShutdown::EnablePrivilege(const std::string& name) {
  // The request is recorded even when privilegeFails refuses it.
  privilegesEnabled.push_back(name);
  return !privilegeFails;
}

bool FakeShutdown::EndSession(std::uint32_t flags) {
  // The flags are recorded and onEndSession runs before refuse decides the result.
  exitCalls.push_back(flags);
  if (onEndSession) onEndSession();
  return !refuse;
}

// ---- clock, dialogs ----

void FakeClock::DoEvents() {
  // Every call is counted before the optional hook runs.
  ++doEventsCalls;
  if (onDoEvents) onDoEvents();
}

int FakeUserInterface::ShowMessageBox(const std::string& text, const std::string& caption,
                                      std::uint32_t style) {
  // Each box is recorded with the fake clock's time. Queued answers are used in order, and kIdOk
  // answers once the queue is empty.
  shown.push_back({text, caption, style, clock_.nowMs});
  if (answers.empty()) return kIdOk;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

// ---- windows ----

FakeForm::FakeForm(std::string formName, TwipRect rect) : name(std::move(formName)), bounds(rect) {}

// A destroyed form counts as unloaded, whether or not it was closed.
FakeForm::~FakeForm() { NoteFormUnloaded(this); }

void FakeForm::Load() {
  // Loading is done once: onLoad and the journal entry come only on the first call.
  if (loaded) return;
  loaded = true;
  NoteFormLoaded(this);
  if (journal) journal->push_back(name + ".Load");
  if (onLoad) onLoad();
}

void FakeForm::Show(Form* ownerForm) {
  // The first Show therefore journals "Load" before "Show".
  Load();
  owner = ownerForm;
  visible = true;
  ++showCalls;
  if (journal) journal->push_back(name + ".Show");
}

void FakeForm::Close() {
  // The attempt is journaled even when canClose refuses. A refused form stays loaded and visible.
  if (journal) journal->push_back(name + ".Close");
  if (canClose && !canClose()) return;
  visible = false;
  loaded = false;
  NoteFormUnloaded(this);
}

void FakeForm::MoveTo(std::int32_t left, std::int32_t top) {
  bounds.left = left;
  // Only the position changes, and the size stays.
  bounds.top = top;
}

int FakeLabel::TextWidth(const std::string& text) const {
  int chars = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars * charWidth_;
}

// ---- the whole ----

FakePlatform::FakePlatform() {
  // Drive C: exists from the start. Every fake is installed as the current platform, until the
  // destructor installs an empty set.
  files.AddRoot("C:");
  Install({&registry, &files, &system, &shell, &versions, &tasks, &shutdown, &clock, &ui, &processes});
}

FakePlatform::~FakePlatform() { Install({}); }

// ---- check-box list ----

void FakeCheckList::Reset(const std::vector<Column>& newColumns) {
  columns = newColumns;
  cells.clear();
  checked.clear();
  order.clear();
  // resets counts every clearing of the list.
  ++resets;
}

void FakeCheckList::AddRow(std::size_t row, const std::vector<std::string>& rowCells) {
  // Rows are shown in the order they were added, not by number.
  cells[row] = rowCells;
  order.push_back(row);
}

void FakeCheckList::SetChecked(std::size_t row, bool mark) {
  // Rows that were never added cannot be checked.
  if (cells.count(row) == 0) return;
  if (mark)
    checked.insert(row);
  else
    checked.erase(row);
}

}  // namespace flinkolo::os::fake
