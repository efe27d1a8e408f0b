// How a message quotes a value (tq::sys::QuotedValue) and says what the
// system answered (tq::sys::SystemErrorText).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/error_text.h"

namespace tq::sys {
namespace {

std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Whole up to 80 characters (counted as characters, not bytes), a longer one
// cut there with "…" and its length; a control character named between
// brackets, in a whole value and in a cut one alike, and one past the cut
// not shown.
TEST(QuotedValue, WholeUpTo80CharactersLongerCutWithItsLengthControlsNamed) {
  struct Case {
    const char* what;
    std::string value, mark, quoted;
  };
  const std::string x79 = std::string(79, 'X'), x80 = std::string(80, 'X');
  const Case cases[] = {
      {"empty", "", "\"", "\"\""},
      {"79 characters", x79, "\"", "\"" + x79 + "\""},
      {"80 characters", x80, "\"", "\"" + x80 + "\""},
      {"81 characters", x80 + "Y", "\"", "\"" + x80 + "…\" (81 caracteres)"},
      {"80 characters of two bytes", Times(80, "Ã"), "'", "'" + Times(80, "Ã") + "'"},
      {"81 characters of two bytes", Times(81, "Ã"), "'", "'" + Times(80, "Ã") + "…' (81 caracteres)"},
      {"no mark", x80 + "YZ", "", x80 + "… (82 caracteres)"},
      {"C0 controls", std::string("A\tB\nC\rD\x1b[31mE\x07", 14) + std::string(1, '\0') + "F", "\"",
       "\"A[TAB]B[LF]C[CR]D[ESC][31mE[BEL][NUL]F\""},
      {"DEL and C1", "A\x7F" "B\u0080C\u0085D\u009BE\u009FF\u00A0G", "\"", "\"A[DEL]B[80]C[85]D[9B]E[9F]F\u00A0G\""},
      {"80 characters, a tab among them", "LAVA\tGEM" + std::string(72, 'X'), "\"",
       "\"LAVA[TAB]GEM" + std::string(72, 'X') + "\""},
      {"cut, controls before the cut named", "LAVA\tGEM\x1b\x7F\u0085" + std::string(100, 'X'), "\"",
       "\"LAVA[TAB]GEM[ESC][DEL][85]" + std::string(69, 'X') + "…\" (111 caracteres)"},
      {"cut, a control past the cut left out", x80 + "\t", "\"", "\"" + x80 + "…\" (81 caracteres)"},
      {"cut, a control the last character kept", x79 + "\n" + "Y", "\"", "\"" + x79 + "[LF]…\" (81 caracteres)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QuotedValue(c.value, c.mark), c.quoted);
  }
}

// Every error the program's file calls can meet is said in Portuguese: never
// as a number, never as the system's own English text. The errors are those
// of each call the file layer makes, as its manual page lists them, and those
// a share (CIFS, NFS, FUSE) or a disk passes up through any of them.
TEST(SystemErrorText, EveryErrorTheFileCallsCanMeetIsSaidInPortuguese) {
  struct Call {
    const char* what;
    std::vector<int> errors;
  };
  const Call calls[] = {
      {"open, openat",
       {EACCES, EBADF, EBUSY, EDQUOT, EEXIST, EFAULT, EFBIG, EINTR, EINVAL, EISDIR, ELOOP, EMFILE, ENAMETOOLONG,
        ENFILE, ENODEV, ENOENT, ENOMEM, ENOSPC, ENOTDIR, ENXIO, EOPNOTSUPP, EOVERFLOW, EPERM, EROFS, ETXTBSY,
        EWOULDBLOCK}},
      {"read, pread", {EAGAIN, EBADF, EFAULT, EINTR, EINVAL, EIO, EISDIR, ESPIPE, ENXIO, EOVERFLOW}},
      {"write, pwrite", {EAGAIN, EBADF, EDESTADDRREQ, EDQUOT, EFAULT, EFBIG, EINTR, EINVAL, EIO, ENOSPC, EPERM, EPIPE,
                         ESPIPE, ENXIO, EOVERFLOW}},
      {"fsync, fdatasync", {EBADF, EINTR, EIO, ENOSPC, EROFS, EINVAL, EDQUOT}},
      {"ftruncate", {EACCES, EBADF, EFAULT, EFBIG, EINTR, EINVAL, EIO, EISDIR, EPERM, EROFS, ETXTBSY}},
      {"stat, lstat, fstat, fstatat",
       {EACCES, EBADF, EFAULT, EINVAL, ELOOP, ENAMETOOLONG, ENOENT, ENOMEM, ENOTDIR, EOVERFLOW}},
      {"fcntl (record locks)", {EACCES, EAGAIN, EBADF, EDEADLK, EFAULT, EINTR, EINVAL, ENOLCK, EPERM}},
      {"flock", {EBADF, EINTR, EINVAL, ENOLCK, EWOULDBLOCK}},
      {"unlink, unlinkat",
       {EACCES, EBADF, EBUSY, EFAULT, EINVAL, EIO, EISDIR, ELOOP, ENAMETOOLONG, ENOENT, ENOMEM, ENOTDIR, EPERM, EROFS}},
      {"rename, renameat",
       {EACCES, EBUSY, EDQUOT, EFAULT, EINVAL, EISDIR, ELOOP, EMLINK, ENAMETOOLONG, ENOENT, ENOMEM, ENOSPC, ENOTDIR,
        ENOTEMPTY, EEXIST, EPERM, EROFS, EXDEV}},
      {"mkdir, mkdirat",
       {EACCES, EBADF, EDQUOT, EEXIST, EFAULT, EINVAL, ELOOP, EMLINK, ENAMETOOLONG, ENOENT, ENOMEM, ENOSPC, ENOTDIR,
        EPERM, EROFS}},
      {"link", {EACCES, EDQUOT, EEXIST, EFAULT, EIO, ELOOP, EMLINK, ENAMETOOLONG, ENOENT, ENOMEM, ENOSPC, ENOTDIR,
                EPERM, EROFS, EXDEV}},
      {"close", {EBADF, EINTR, EIO, ENOSPC, EDQUOT}},
      {"readlink, readlinkat", {EACCES, EBADF, EFAULT, EINVAL, EIO, ELOOP, ENAMETOOLONG, ENOENT, ENOMEM, ENOTDIR}},
      {"fchmod, fchown", {EBADF, EFAULT, EIO, ELOOP, ENOMEM, EPERM, EROFS, EINVAL}},
      {"access, faccessat",
       {EACCES, EBADF, EFAULT, EINVAL, EIO, ELOOP, ENAMETOOLONG, ENOENT, ENOMEM, ENOTDIR, EPERM, EROFS, ETXTBSY}},
      {"getcwd", {EACCES, EFAULT, EINVAL, ENAMETOOLONG, ENOENT, ENOMEM, ERANGE}},
      {"opendir, readdir (getdents)", {EACCES, EBADF, EFAULT, EINVAL, EMFILE, ENFILE, ENOENT, ENOMEM, ENOTDIR}},
      {"a share or a disk, through any call",
       {EIO, ETIMEDOUT, ESTALE, ENOTCONN, ECONNABORTED, ECONNRESET, ECONNREFUSED, EHOSTDOWN, EHOSTUNREACH, ENETDOWN,
        ENETUNREACH, ENETRESET, ESHUTDOWN, ENOLINK, ECOMM, EPROTO, EREMOTEIO, EKEYEXPIRED, ENOKEY, ENOMEDIUM, EUCLEAN,
        EBADMSG, EILSEQ, EOPNOTSUPP, ENOSYS, EAGAIN, EINTR}},
  };
  for (const Call& c : calls) {
    for (const int error : c.errors) {
      SCOPED_TRACE(std::string(c.what) + ": " + ::strerrorname_np(error));
      const std::string text = SystemErrorText(error);
      const std::string english = ::strerrordesc_np(error);
      EXPECT_EQ(text.find("número"), std::string::npos) << text;
      EXPECT_EQ(text.find(std::to_string(error)), std::string::npos) << text;
      EXPECT_NE(text, english);
      EXPECT_EQ(text.find(english), std::string::npos) << text;
      EXPECT_NE(text, std::strerror(error)) << "the system's own text under this locale";
      EXPECT_FALSE(text.empty());
    }
  }
}

}  // namespace
}  // namespace tq::sys
