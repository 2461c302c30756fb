/*
 * Reads the first line of a policy file with checks around the open. It stats the path first to
 * refuse anything that is not a regular file, then opens it non-blocking and fstats the opened
 * descriptor to check again. It then reads 64 KiB chunks until a line feed or end of file,
 * refusing a line over kMaxPolicyLine. The small helpers put the reason in refusal and return
 * false, so each refusal is a single return statement.
 */
#include "support/PolicyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "Nestra/Finally.h"

namespace HalvikCli {
namespace TarnNamespace {
namespace {

bool IsRegularFile(const struct stat& info) { return S_ISREG(info.st_mode); }

bool Refuse(std::string& refusal, const std::string& why) {
  refusal = why;
  return false;
}

bool RefuseWithSystemText(std::string& refusal) { return Refuse(refusal, std::strerror(errno)); }

constexpr char kNotRegular[] = "it is not a regular file";

}  // namespace

bool ReadPolicyLine(const std::string& path, std::string& policy, std::string& refusal) {
  struct stat info;
  // Looked at before opening, so that no device is ever opened.
  if (stat(path.c_str(), &info) != 0) return RefuseWithSystemText(refusal);
  if (!IsRegularFile(info)) return Refuse(refusal, kNotRegular);
  // Non-blocking, so that a pipe put in the file's place since cannot hold the open.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The descriptor is closed on every return below, and a failed open (-1) is skipped.
  const Nestra::Finally closeFile([file] {
    if (file >= 0) close(file);
  });
  // fstat checks the file that was actually opened, since the path may name something else by the
  // time of open.
  if (file < 0 || fstat(file, &info) != 0) return RefuseWithSystemText(refusal);
  if (!IsRegularFile(info)) return Refuse(refusal, kNotRegular);

  std::string line;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(file, buffer, sizeof(buffer));
    if (got < 0) {
      // A read interrupted by a signal is retried rather than refused.
      if (errno == EINTR) continue;
      return RefuseWithSystemText(refusal);
    }
    if (got == 0) break;
    const std::string_view chunk(buffer, static_cast<size_t>(got));
    const size_t end = chunk.find('\n');
    // When the chunk has no line feed, substr(0, npos) takes all of it. For "abc\ndef", only "abc"
    // is appended and the loop stops.
    line.append(chunk.substr(0, end));
    // The limit is checked after each append, so at most one chunk past the limit is ever held.
    if (line.size() > kMaxPolicyLine) {
      return Refuse(refusal,
                    "its first line is longer than " + std::to_string(kMaxPolicyLine) + " bytes");
    }
    if (end != std::string_view::npos) break;
  }
  // policy is only assigned here, on success.
  policy = line;
  return true;
}

}  // namespace TarnNamespace
}  // namespace HalvikCli
