// The page side of Application.cpp: what the frame loop tells the page.
mergeInto(LibraryManager.library, {
  // The run reached its last frame: the canvas keeps it and the title says so.
  qe_app_done: function () {
    document.title = document.title + ' - done';
    if (Module['onDone']) {
      Module['onDone']();
    }
  },

  // Each frame's work (input, update and, when drawn, drawing) in milliseconds, for the page's
  // benchmarks: kept in window.quintavoFrames when the page asked for it (frame-times=1). The
  // first frame drawn is marked in the page's performance timeline, and the page is told (its
  // loading screen goes in the same animation frame).
  qe_app_frame: function (workMs, drawn) {
    if (drawn && !Module['firstFrameMarked']) {
      Module['firstFrameMarked'] = true;
      performance.mark('quintavo-first-frame');
      if (Module['onFirstFrame']) {
        Module['onFirstFrame']();
      }
    }
    if (window.quintavoFrames) {
      window.quintavoFrames.push([workMs, drawn]);
    }
  },

  // Whether a mouse (or another fine pointer) is there beside any touch screen.
  qe_app_has_mouse: function () {
    return window.matchMedia && window.matchMedia('(any-pointer: fine)').matches ? 1 : 0;
  },

  // The WebGL context was lost, and came back.
  qe_app_context_lost: function () {
    if (Module['onContextLost']) {
      Module['onContextLost']();
    }
  },

  qe_app_context_restored: function () {
    if (Module['onContextRestored']) {
      Module['onContextRestored']();
    }
  },

  qe_app_no_webgl: function () {
    if (Module['showError']) {
      Module['showError']('This browser cannot draw the game: WebGL is off or missing.');
    }
  },
});
