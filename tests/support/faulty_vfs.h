#pragma once
// An SQLite file system for tests that passes everything to the platform's own one, counts the reads,
// writes, syncs and locks of every file, and can make exactly one of them fail: the k-th of a kind after
// Arm(). While installed it is SQLite's default, so code that opens databases the ordinary way goes through
// it without knowing. Tests only, one at a time.
#include <sqlite3.h>

namespace test_support {

enum class FileOp { Read, Write, Sync, Lock };

class FaultyVfs {
  public:
    FaultyVfs() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_.iVersion = 2;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.mxPathname = base_->mxPathname;
        vfs_.zName = "racing-test-faulty";
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) {
            return Base(v)->xDelete(Base(v), name, syncDir);
        };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Base(v)->xAccess(Base(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            return Base(v)->xFullPathname(Base(v), name, n, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Base(v)->xDlOpen(Base(v), name); };
        vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Base(v)->xDlError(Base(v), n, out); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* lib, const char* sym) {
            return Base(v)->xDlSym(Base(v), lib, sym);
        };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* lib) { Base(v)->xDlClose(Base(v), lib); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
            return Base(v)->xRandomness(Base(v), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Base(v)->xSleep(Base(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) { return Base(v)->xCurrentTime(Base(v), out); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            return Base(v)->xGetLastError(Base(v), n, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return Base(v)->xCurrentTimeInt64(Base(v), out);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() { sqlite3_vfs_unregister(&vfs_); }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // From now on, the k-th operation of kind `op` (k >= 1) fails; every other one goes through.
    void Arm(FileOp op, int k) {
        op_ = op;
        remaining_ = k;
        fired_ = false;
    }
    void Disarm() { remaining_ = 0; }
    // True once the armed operation has failed.
    bool Fired() const { return fired_; }
    // Syncs asked for so far, of every file (SQLite syncs a folder itself, without asking).
    int Syncs() const { return syncs_; }

  private:
    struct File {
        sqlite3_file base;  // first, so SQLite's pointer to it is a pointer to the whole
        FaultyVfs* owner;
        sqlite3_file* real;  // the platform's own file object, right behind this struct
    };

    static sqlite3_vfs* Base(sqlite3_vfs* v) { return static_cast<FaultyVfs*>(v->pAppData)->base_; }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

    static void CountSync(sqlite3_file* f) { ++Of(f)->owner->syncs_; }
    // True when this operation is the one to fail.
    static bool Fails(sqlite3_file* f, FileOp op) {
        FaultyVfs& self = *Of(f)->owner;
        if (self.remaining_ <= 0 || self.op_ != op || --self.remaining_ > 0) return false;
        self.fired_ = true;
        return true;
    }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = Of(f);
        file->owner = static_cast<FaultyVfs*>(v->pAppData);
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(f) + sizeof(File));
        const int rc = Base(v)->xOpen(Base(v), name, file->real, flags, outFlags);
        // SQLite calls xClose only when pMethods is set; the platform's file is then open too.
        file->base.pMethods = rc == SQLITE_OK && file->real->pMethods != nullptr ? &kMethods : nullptr;
        return rc;
    }

    static constexpr sqlite3_io_methods kMethods = {
        2,  // shared memory for the write-ahead log (the store's mode); no memory mapping
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            if (Fails(f, FileOp::Read)) return SQLITE_IOERR_READ;
            return Real(f)->pMethods->xRead(Real(f), out, n, at);
        },
        [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
            if (Fails(f, FileOp::Write)) return SQLITE_IOERR_WRITE;
            return Real(f)->pMethods->xWrite(Real(f), in, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
        [](sqlite3_file* f, int flags) {
            CountSync(f);
            if (Fails(f, FileOp::Sync)) return SQLITE_IOERR_FSYNC;
            return Real(f)->pMethods->xSync(Real(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int level) {
            if (Fails(f, FileOp::Lock)) return SQLITE_IOERR_LOCK;
            return Real(f)->pMethods->xLock(Real(f), level);
        },
        [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            if ((flags & SQLITE_SHM_LOCK) != 0 && Fails(f, FileOp::Lock)) return SQLITE_IOERR_LOCK;
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
        nullptr,
        nullptr,
    };

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    FileOp op_ = FileOp::Read;
    int remaining_ = 0;
    bool fired_ = false;
    int syncs_ = 0;
};

}  // namespace test_support
