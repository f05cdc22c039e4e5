// In a page: the data folder (preference store, analytics, log) lives in IndexedDB. It is read
// in before the game starts; after that every committed store asks for a copy back
// (Module.tbSaveFiles, called by the game), and the files changed since the last copy go in one
// IndexedDB transaction issued as soon as the asking task ends, so that the stores of one frame
// share it and a reload right after finds it already on its way. The page being hidden or left
// copies whatever else changed (log, analytics). The folder is the game's default one: $HOME is
// emscripten's /home/web_user. Sound starts with the first tap or key, as browsers require.
if (typeof window === "object" && typeof document === "object") {
  Module["preRun"] = (Module["preRun"] || []).concat([function () {
    var dir = "/home/web_user/.local/share/trailbreak";
    FS.mkdirTree(dir);
    var mount = FS.mount(IDBFS, {}, dir).mount;
    // What IndexedDB holds: path -> modification time (ms) of the copy there. Null until the
    // saved folder is read in: a copy back before then would write an empty one over it.
    var stored = null, queued = false, writing = 0, failed = false;
    addRunDependency("trailbreak-data");
    FS.syncfs(true, function (error) {
      if (error) err("trailbreak: the saved game could not be read from IndexedDB (" + error + "); starting fresh");
      stored = (!error && modified()) || {};
      removeRunDependency("trailbreak-data");
    });
    // path -> modification time (ms) of every file and folder in the data folder now; null
    // when it cannot be listed.
    function modified() {
      var times = null;
      IDBFS.getLocalSet(mount, function (error, local) {
        if (error) return report(error);
        times = {};
        for (var path in local.entries) times[path] = local.entries[path]["timestamp"].getTime();
      });
      return times;
    }
    // Copies the files whose time differs from the stored copy's and forgets the removed ones.
    // IndexedDB runs the transactions of one store in the order they were made, so a later
    // copy never loses to an earlier one.
    function save() {
      queued = false;
      if (stored === null) return;
      var now = modified(), puts = [], removes = [];
      if (now === null) return;
      for (var path in now) if (stored[path] !== now[path]) puts.push(path);
      for (path in stored) if (!(path in now)) removes.push(path);
      if (!puts.length && !removes.length) return;
      IDBFS.getDB(mount.mountpoint, function (error, db) {  // kept open since the read-in
        if (error) return report(error);
        var transaction;
        try {
          transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        } catch (e) {
          delete IDBFS.dbs[mount.mountpoint];  // closed under us: the next copy opens it again
          return report(e);
        }
        var files = transaction.objectStore(IDBFS.DB_STORE_NAME), clock = Date.now();
        puts.sort().forEach(function (path) {
          IDBFS.loadLocalEntry(path, function (error, entry) {
            if (error) return;  // gone since the listing: the next copy removes it
            try {
              files.put(entry, path);
            } catch (e) {
              delete stored[path];
              return report(e);
            }
            // Written within this millisecond, it may be written again with the same time:
            // the next copy takes it whatever its time says.
            stored[path] = now[path] >= clock ? -1 : now[path];
          });
        });
        removes.sort().reverse().forEach(function (path) {
          files.delete(path);
          delete stored[path];
        });
        ++writing;
        transaction.oncomplete = function () {
          --writing;
          if (failed) err("trailbreak: the saved game reaches IndexedDB again");
          failed = false;
        };
        transaction.onabort = function () {
          --writing;
          // Unknown what arrived: the next copy takes everything again.
          stored = {};
          report(transaction.error);
        };
        // Sent now rather than once this task ends: the page may be on its way out.
        if (transaction.commit) transaction.commit();
      });
    }
    function report(error) {
      if (!failed) err("trailbreak: saving to IndexedDB failed (" + error + "); the next store tries again");
      failed = true;
    }
    Module["tbSaveFiles"] = function () {
      if (stored === null || queued) return;
      queued = true;
      queueMicrotask(save);
    };
    // True once every store so far has reached IndexedDB (a page that reloads before then may
    // lose what had not).
    Module["tbFilesSaved"] = function () {
      return stored !== null && !queued && writing === 0;
    };
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") save();
    });
    window.addEventListener("pagehide", save);
    window.addEventListener("beforeunload", save);
    // OpenAL resumes its context on touchstart, which is no user activation on every browser.
    ["touchend", "pointerup", "keydown"].forEach(function (type) {
      document.addEventListener(type, function () {
        if (typeof AL === "object" && AL.currentCtx && AL.currentCtx.audioCtx.state === "suspended")
          AL.currentCtx.audioCtx.resume();
      }, true);
    });
  }]);
}
