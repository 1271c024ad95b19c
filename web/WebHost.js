// The page side of WebHost.cpp: the browser's share sheet, else a download or the clipboard.
// Where no share sheet opens, a short note on the page says what happened instead ("Link
// copied", "Picture saved"). Failures (a refused share, no clipboard) are logged; none reaches
// the game.
mergeInto(LibraryManager.library, {
  // A note over the game for two seconds; a new one replaces the one showing.
  $qeHostNote: function (text) {
    var note = document.getElementById('note');
    if (note === null) {
      note = document.createElement('div');
      note.id = 'note';
      note.setAttribute('role', 'status');
      note.style.cssText = 'position:fixed;left:50%;bottom:27%;transform:translateX(-50%);' +
        'padding:8px 16px;border-radius:18px;background:rgba(20,12,60,0.88);color:#fff;' +
        'font:16px/1.3 sans-serif;pointer-events:none;white-space:nowrap;z-index:2';
      document.body.appendChild(note);
    }
    note.textContent = text;
    note.hidden = false;
    clearTimeout(qeHostNote.timer);
    qeHostNote.timer = setTimeout(function () { note.hidden = true; }, 2000);
  },

  qe_host_share_picture__deps: ['$qeHostNote'],
  qe_host_share_picture: function (pathPointer) {
    var path = UTF8ToString(pathPointer);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('quintavo: no picture to share at ' + path);
      return;
    }
    var blob = new Blob([bytes], { type: 'image/png' });
    var name = 'quintavo.png';
    var download = function () {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
      qeHostNote('Picture saved');
    };
    try {
      var file = new File([blob], name, { type: 'image/png' });
      if (navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: 'Quintavo' }).catch(function (e) {
          console.log('quintavo: the picture was not shared (' + e + ')');
        });
        return;
      }
    } catch (e) {
      console.log('quintavo: no share sheet (' + e + '); the picture is downloaded');
    }
    download();
  },

  qe_host_share_page__deps: ['$qeHostNote'],
  qe_host_share_page: function () {
    var url = location.origin + location.pathname;
    try {
      if (navigator.share) {
        navigator.share({ title: 'Quintavo', url: url }).catch(function (e) {
          console.log('quintavo: the game was not shared (' + e + ')');
        });
      } else if (navigator.clipboard) {
        navigator.clipboard.writeText(url).then(function () {
          console.log('quintavo: the address is on the clipboard');
          qeHostNote('Link copied');
        }, function (e) {
          console.log('quintavo: cannot copy the address (' + e + ')');
          qeHostNote('The link could not be copied');
        });
      } else {
        console.log('quintavo: nothing to share with in this browser');
        qeHostNote('This browser cannot share the link');
      }
    } catch (e) {
      console.log('quintavo: cannot share (' + e + ')');
      qeHostNote('This browser cannot share the link');
    }
  },

  // Screen switches and the leaderboard button, for the page's ranked script (web/ranked.js).
  qe_host_notify: function (methodPointer) {
    if (Module['onHost']) {
      Module['onHost'](UTF8ToString(methodPointer));
    }
  },

  qe_host_offers_boards: function () {
    return Module['offersBoards'] && Module['offersBoards']() ? 1 : 0;
  },
});
