// Under node (the scenario runner), the game sees the host's files at their own paths, so
// --data-dir, --script and the assets work as on the desktop: every top-level host folder is
// mounted through NODEFS. In a page nothing here runs and the virtual file system stays as
// the page sets it up.
if (typeof process === "object" && typeof process.versions === "object" && process.versions.node) {
  // Node's fetch cannot read a local path, yet this emscripten takes it when present: the
  // module gets its wasm bytes handed over instead.
  Module["wasmBinary"] = require("fs").readFileSync(__filename.replace(/\.js$/, ".wasm"));
  Module["preRun"] = (Module["preRun"] || []).concat([function () {
    var fs = require("fs");
    // This emscripten rewrites a link's target relative to the mount's root, which breaks
    // relative links (tests/content/config); with every folder mounted at its own path the
    // host's own target is right as it stands.
    NODEFS.node_ops.readlink = function (node) {
      try {
        return fs.readlinkSync(NODEFS.realPath(node));
      } catch (e) {
        if (!e.code) throw e;
        throw new FS.ErrnoError(NODEFS.convertNodeCode(e));
      }
    };
    fs.readdirSync("/").forEach(function (name) {
      if (name === "dev" || name === "proc" || name === "sys") return;
      var host = "/" + name;
      try {
        if (!fs.statSync(host).isDirectory()) return;
      } catch (e) {
        return;  // a dangling link
      }
      try {
        FS.mkdir(host);
      } catch (e) {
        // emscripten made some of them (its temporary and home folders)
      }
      FS.mount(NODEFS, { root: host }, host);
    });
    FS.chdir(process.cwd());
  }]);
}
