// The page side of WebHost.cpp: the browser's share sheet, else a download or the clipboard.
// Failures (a refused share, no clipboard) are logged; none reaches the game.
mergeInto(LibraryManager.library, {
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
        }, function (e) {
          console.log('quintavo: cannot copy the address (' + e + ')');
        });
      } else {
        console.log('quintavo: nothing to share with in this browser');
      }
    } catch (e) {
      console.log('quintavo: cannot share (' + e + ')');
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
