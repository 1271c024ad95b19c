// The page side of main.cpp.
mergeInto(LibraryManager.library, {
  // A bad parameter or input script: one line on the page and on the console; nothing runs.
  qe_page_error: function (messagePointer) {
    Module['showError'](UTF8ToString(messagePointer));
  },
});
