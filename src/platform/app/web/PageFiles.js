// In a page: the data folder (preference store, analytics, log) lives in IndexedDB. It is read
// in before the game starts and copied back after every committed store (Module.tbSaveFiles,
// called by the game) and when the page is hidden; copies never overlap, and one asked for
// while another runs follows it. The folder is the game's default one: $HOME is emscripten's
// /home/web_user. Sound starts with the first tap or key, as browsers require.
if (typeof window === "object" && typeof document === "object") {
  Module["preRun"] = (Module["preRun"] || []).concat([function () {
    var dir = "/home/web_user/.local/share/trailbreak";
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    // Until the saved folder is read in, a copy back would write an empty one over it.
    var loaded = false, saving = false, again = false;
    addRunDependency("trailbreak-data");
    FS.syncfs(true, function (error) {
      if (error) err("trailbreak: the saved game could not be read from IndexedDB (" + error + "); starting fresh");
      loaded = true;
      removeRunDependency("trailbreak-data");
    });
    Module["tbSaveFiles"] = function save() {
      if (!loaded) return;
      if (saving) {
        again = true;
        return;
      }
      saving = true;
      FS.syncfs(false, function (error) {
        saving = false;
        if (error) err("trailbreak: saving to IndexedDB failed (" + error + ")");
        if (again) {
          again = false;
          save();
        }
      });
    };
    // True once every store so far has reached IndexedDB (a page that reloads before then loses
    // what had not).
    Module["tbFilesSaved"] = function () {
      return loaded && !saving;
    };
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") Module["tbSaveFiles"]();
    });
    // OpenAL resumes its context on touchstart, which is no user activation on every browser.
    ["touchend", "pointerup", "keydown"].forEach(function (type) {
      document.addEventListener(type, function () {
        if (typeof AL === "object" && AL.currentCtx && AL.currentCtx.audioCtx.state === "suspended")
          AL.currentCtx.audioCtx.resume();
      }, true);
    });
  }]);
}
