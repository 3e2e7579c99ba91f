#include "printing/FileWatch.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr uint32_t FileChanges =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t FolderChanges =
    FileChanges | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// File systems whose every change is made on this machine, through its kernel, and so noticed.
bool isLocalFileSystem(const QByteArray &folder)
{
    struct statfs info {};
    if (statfs(folder.constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
        return true;
    default:
        return false;
    }
}

QByteArray folderOf(const QByteArray &systemName)
{
    const qsizetype slash = systemName.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : systemName.left(slash);
}

} // namespace

FileWatch::FileWatch(QByteArray systemName)
    : m_systemName(std::move(systemName))
    , m_fileName(m_systemName.mid(m_systemName.lastIndexOf('/') + 1))
{}

FileWatch::~FileWatch()
{
    if (m_notices >= 0)
        close(m_notices);
}

void FileWatch::arm()
{
    if (!m_checkedFileSystem) {
        m_checkedFileSystem = true;
        if (isLocalFileSystem(folderOf(m_systemName)))
            m_notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (m_notices < 0)
        return;
    // Watches are set again at every arm: the folder or the file at the name may be another
    // one now. The file's own watch follows it (and the file a link leads to) wherever it is
    // written from; a missing file has none, and the folder's notices tell when one comes.
    m_trusted = rewatch(m_folderWatch, folderOf(m_systemName), FolderChanges) >= 0;
    rewatch(m_fileWatch, m_systemName, FileChanges);
    readNotices(); // those queued so far are about what the coming look will see
}

int FileWatch::rewatch(int &watch, const QByteArray &name, uint32_t changes)
{
    const int now = inotify_add_watch(m_notices, name.constData(), changes);
    if (watch >= 0 && now != watch)
        inotify_rm_watch(m_notices, watch);
    watch = now;
    return now;
}

bool FileWatch::mayHaveChanged()
{
    if (!m_trusted)
        return true;
    if (readNotices())
        m_trusted = false; // until the next arm
    return !m_trusted;
}

// Reads every queued notice; true when one may be about the file.
bool FileWatch::readNotices()
{
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool touched = false;
    for (;;) {
        const ssize_t length = read(m_notices, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return touched || (length < 0 && errno != EAGAIN);
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char *name = buffer.data() + at + sizeof event;
            at += ssize_t(sizeof event) + event.len;
            if (event.wd == m_fileWatch || event.wd < 0 || (event.mask & IN_Q_OVERFLOW))
                touched = true;
            else if (event.wd == m_folderWatch)
                touched = touched || event.len == 0 || m_fileName == name;
        }
    }
}
