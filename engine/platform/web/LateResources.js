// The page side of LateResources.cpp: what web/loading.js says of its stages. Module.qeArriving
// maps the path of each file still on its way to its picture size ([width, height], or null);
// Module.qeArrivedStages counts the stages in. A page that set neither has everything.
mergeInto(LibraryManager.library, {
  qe_late_is_arriving: function (pathPointer) {
    var arriving = Module['qeArriving'];
    return arriving && arriving.has(UTF8ToString(pathPointer)) ? 1 : 0;
  },

  qe_late_image_size: function (pathPointer, widthPointer, heightPointer) {
    var arriving = Module['qeArriving'];
    var size = arriving ? arriving.get(UTF8ToString(pathPointer)) : null;
    if (!size) {
      return 0;
    }
    HEAP32[widthPointer >> 2] = size[0];
    HEAP32[heightPointer >> 2] = size[1];
    return 1;
  },

  qe_late_stages_in: function () {
    var stages = Module['qeArrivedStages'];
    return stages === undefined ? 0x7fffffff : stages;
  },

  qe_late_complete: function () {
    var arriving = Module['qeArriving'];
    return !arriving || arriving.size === 0 ? 1 : 0;
  },

  // The game waits for a stage (its number), or for none any more (-1): the page shows the
  // bar of what is left up to that stage, or hides it.
  qe_late_show_wait: function (stage) {
    if (Module['onResourceWait']) {
      Module['onResourceWait'](stage >= 0, stage);
    }
  },
});
