#pragma once
// File services for the ledger. Every whole-file write goes through a temporary file in the
// same folder, a flush to disk and a rename, so a crash or a full disk never leaves half a file.
// Files are created 0600 and folders 0700: the data is personal. A rewrite leaves the file
// 0600 too, whatever its mode was, and keeps its owner where the system lets it.
//
// A target that is a symbolic link (or a chain of them) is written where the chain ends: the
// links stay, the temporary file goes into the real file's folder and is renamed over it.
// What a save may not change is refused alike by a rewrite and by an append: anything but a
// regular file, a file we may not open for writing, and a file whose mode has no write bit at
// all (read-only on purpose; refused even to root, which the system itself would let write).
//
// A file size limit (RLIMIT_FSIZE) or a full disk shows here as a failed write, but the kernel
// raises SIGXFSZ at the limit, whose default action kills the process: a program using these
// functions must ignore SIGXFSZ (signal(SIGXFSZ, SIG_IGN)) at start so that the write fails with
// EFBIG and is reported instead.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace kov::platform {

// Streams a new version of a file; nothing replaces the old one until Commit() succeeds.
// Destroying an uncommitted writer removes the temporary file.
class AtomicFileWriter {
public:
    AtomicFileWriter();
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside target (beside the real file when target is a link).
    // False when it cannot be created or target may not be changed (see above).
    bool Open(const std::filesystem::path& target);
    // Buffered; false once any write has failed (later calls keep failing).
    bool Write(const void* data, std::size_t size);
    // Flushes, fsyncs, renames over the target and fsyncs the folder. False on any failure,
    // in which case the target is untouched and the temporary file is gone; the one exception
    // is a failed sync of the folder after the rename: the new file is then in place but not
    // known to survive a power cut, and the save still counts as failed.
    bool Commit();
    // Drops the temporary file.
    void Abort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Removes the temporary files that writers of target left behind when their process was killed.
// Only for a folder this process owns (no other writer can be at work there).
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Removes, from folder, the temporary files that writers left when their process was killed,
// of any of these names or of their numbered copies (name.1, name.2, ...): regular files whose
// names are exactly what a writer gives its temporaries, nothing else. Only for a folder this
// process owns.
void RemoveStaleNumberedTemporaries(const std::filesystem::path& folder,
                                    std::initializer_list<std::string_view> names);

// Writes a whole file at once through AtomicFileWriter.
bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size);

// Copies a file safely (the copy lands whole or not at all). False when either side fails.
bool CopyFileSafe(const std::filesystem::path& from, const std::filesystem::path& to);

enum class AppendResult {
    Ok,            // written and flushed to disk
    CannotOpen,    // the file could not be opened or created for writing, or may not be changed
    SizeMismatch,  // the file is not expectedSize bytes long; nothing was written
    WriteFailed,   // short or failed write or flush; the file was cut back to expectedSize
};

// How an append reaches the disk.
enum class Flush {
    Wait,   // fsync before the call returns: the data survives a power cut once it is done
    Start,  // the write to disk is started (Linux) but not waited for; it may be lost or cut
};

// Appends data to a file that must be exactly expectedSize bytes long (a missing file counts as
// 0 bytes and is created 0600, only when expectedSize is 0). One write followed by the flush
// asked for (a created file is always flushed with its folder). A link is followed to its real
// file, as a rewrite follows it.
AppendResult AppendChecked(const std::filesystem::path& target, std::uint64_t expectedSize,
                           const void* data, std::size_t size, Flush flush = Flush::Wait);

enum class NewFileResult { Written, NameTaken, Failed };

// Hands a file's content in pieces to write, which says false once a write failed; false to give
// up (or when write failed).
using WriteFunction = std::function<bool(const void* data, std::size_t size)>;
using FillFunction = std::function<bool(const WriteFunction& write)>;

// Writes data as a new file (0600) that must not exist yet, flushed to disk with its folder;
// never over an existing file. Nothing is left behind when it fails.
NewFileResult WriteNewFile(const std::filesystem::path& target, const void* data, std::size_t size);
// The same with the content streamed by fill.
NewFileResult WriteNewFile(const std::filesystem::path& target, const FillFunction& fill);
// A whole file streamed by fill through AtomicFileWriter.
bool WriteFileAtomic(const std::filesystem::path& target, const FillFunction& fill);

// What tells one state of a file from another without reading it: every write moves its size or
// its times, and a rewrite (a new file renamed over it) gives it another inode.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // status change, nanoseconds
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file that path names (links followed). False when there is none.
bool StampOf(const std::filesystem::path& file, FileStamp& stamp);

enum class LinkResult { Linked, NameTaken, Unsupported, Failed };

// Gives file (links followed) a second name, which must not exist yet, durable with its folder:
// a copy kept without reading or writing the file. Unsupported where the file system has no
// such names or the name is on another one; then nothing was made and a copy is the way.
LinkResult LinkNewName(const std::filesystem::path& file, const std::filesystem::path& name);

enum class ReadStatus { Ok, Missing, Failed };

// The whole content of a file. Missing when there is none; Failed when it cannot be read.
ReadStatus ReadWholeFile(const std::filesystem::path& file, std::string& out);

// A file's bytes mapped read-only, for one pass from the front: Release gives back the pages
// before a point (they are read again from the file if touched later). The file must not be
// cut short while mapped; the folder lock keeps our own writers out.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    ReadStatus Open(const std::filesystem::path& file);
    std::string_view bytes() const { return {data_, size_}; }
    void Release(std::size_t before);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

// Creates the folder and its missing parents (new ones 0700). True when it exists afterwards.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace kov::platform
