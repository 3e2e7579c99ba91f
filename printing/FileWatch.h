#pragma once

// A cheap way to learn that a file has not been touched: the system's change notices for the
// file and its folder (inotify), read without waiting. A change made through the file system
// is noticed by the next look after the call that made it returned, however soon: the notice is
// queued before that call returns.

#include <QByteArray>
#include <cstdint>

class FileWatch {
public:
    // The file name in the system's encoding (QFile::encodeName); the file need not exist.
    explicit FileWatch(QByteArray systemName);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // Starts watching the file now at the name (a new one after a replacement) and forgets the
    // notices so far. Call it before each look at the file: what changes after it is noticed.
    void arm();
    // False only when nothing can have touched the file since arm: no write, change of
    // attributes, creation, removal or renaming of the file or under its name, and no change of
    // the folder itself. Always true where the system gives no notices to trust: before arm,
    // on a file system whose changes may come from elsewhere (a network share, FUSE), when a
    // watch could not be set or notices were lost.
    bool mayHaveChanged();

private:
    bool readNotices();
    int rewatch(int &watch, const QByteArray &name, uint32_t changes);

    QByteArray m_systemName;
    QByteArray m_fileName; // the last part of the name, as the folder's notices give it
    int m_notices = -1;    // the inotify descriptor
    int m_folderWatch = -1;
    int m_fileWatch = -1;
    bool m_checkedFileSystem = false;
    bool m_trusted = false;
};
