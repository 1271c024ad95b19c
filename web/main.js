// The page side of main.cpp.
mergeInto(LibraryManager.library, {
  // A bad parameter or input script: one line on the page and on the console; nothing runs.
  qe_page_error: function (messagePointer) {
    Module['showError'](UTF8ToString(messagePointer));
  },

  // A ranked game reached its end screen: its replay (in memory) goes to the page's script,
  // which sends it to the score server.
  qe_ranked_finished: function (pathPointer, boardPointer, score) {
    var path = UTF8ToString(pathPointer);
    var text;
    try {
      text = new TextDecoder().decode(FS.readFile(path));
      FS.unlink(path);
    } catch (e) {
      console.warn('quintavo: the ranked game\'s replay is missing (' + e + ')');
      return;
    }
    if (Module['onRankedGame']) {
      Module['onRankedGame']({ board: UTF8ToString(boardPointer), score: score, replay: text });
    }
  },
});
