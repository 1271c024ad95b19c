// The user's files (/data/...) kept in the browser's localStorage, one key per file, so a
// reload or a new visit finds the settings again. A write replaces the whole value at once: a
// tab closed in the middle of one leaves the old settings or the new, never a mix. The files a
// frame changed are stored when the frame's task ends (a fast run's many frames of one
// animation frame store each file once): the next frame never starts before they are stored. Storage that
// is full or refused (private windows) leaves the files in memory for the session, with one
// warning. The game's replays (replay-N.txt) are stored the same way, but give way: one that
// does not fit is dropped from the storage (the settings keep the room), replays are no longer
// stored for the session, and one warning says so.
mergeInto(LibraryManager.library, {
  $qeStorage: {
    prefix: 'quintavo:',
    warned: false,
    replaysRefused: false,
    changed: {},
    flushing: false,

    area: function () {
      try {
        return window.localStorage;
      } catch (e) {
        return null;
      }
    },

    warn: function (error) {
      if (!qeStorage.warned) {
        qeStorage.warned = true;
        console.warn('quintavo: the browser does not keep this game\'s progress (' + error +
                     '); it lasts until the page is closed');
      }
    },

    // Byte strings: every byte one character, so any file survives the round trip.
    encode: function (bytes) {
      var parts = [];
      for (var i = 0; i < bytes.length; i += 8192) {
        parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
      }
      return parts.join('');
    },

    decode: function (text) {
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i) & 255;
      }
      return bytes;
    },

    // Before the game starts: every stored file back into /data. The game keeps only plain
    // files directly in /data, so a key is restored only when it names one: nothing stored can
    // make a folder, or turn a file into one. Each key is restored on its own; one that cannot
    // be (from a damaged or other build) is left in the storage, skipped with a warning, and
    // costs no other key.
    maxWarnings: 8,

    fileOf: function (key) {
      var folder = qeStorage.prefix + '/data/';
      if (key.indexOf(folder) !== 0) {
        return null;
      }
      var name = key.substring(folder.length);
      return /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$/.test(name) ? '/data/' + name : null;
    },

    restore: function () {
      var area = qeStorage.area();
      if (area === null) {
        qeStorage.warn('no storage');
        return;
      }
      var keys = [];
      try {
        for (var i = 0; i < area.length; ++i) {
          keys.push(area.key(i));
        }
      } catch (e) {
        qeStorage.warn(e);
      }
      var skipped = 0;
      var quote = Module['quote'] || JSON.stringify;
      var skip = function (key, why) {
        if (++skipped <= qeStorage.maxWarnings) {
          console.warn('quintavo: the stored entry ' + quote(key) + ' ' + why + '; it is left alone');
        }
      };
      FS.mkdirTree('/data');
      keys.forEach(function (key) {
        if (typeof key !== 'string' || key.indexOf(qeStorage.prefix) !== 0) {
          return;  // not this game's
        }
        var path = qeStorage.fileOf(key);
        if (path === null) {
          skip(key, 'is not one of the game\'s files');
          return;
        }
        try {
          var text = area.getItem(key);
          if (typeof text === 'string') {
            FS.writeFile(path, qeStorage.decode(text));
          }
        } catch (e) {
          skip(key, 'cannot be restored (' + e + ')');
        }
      });
      if (skipped > qeStorage.maxWarnings) {
        console.warn('quintavo: ' + (skipped - qeStorage.maxWarnings) + ' more stored entries are left alone');
      }
    },

    isReplay: function (path) {
      return /^\/data\/replay-\d+\.txt$/.test(path);
    },

    refuseReplays: function (area, path, error) {
      if (!qeStorage.replaysRefused) {
        qeStorage.replaysRefused = true;
        console.warn('quintavo: the browser has no room for this run\'s replay (' + error +
                     '); it is not kept');
      }
      try {
        area.removeItem(qeStorage.prefix + path);
      } catch (e) {
        // Nothing more to free.
      }
    },

    store: function (path) {
      if (qeStorage.fileOf(qeStorage.prefix + path) === null) {
        return;  // a later visit would not restore it
      }
      var area = qeStorage.area();
      var replay = qeStorage.isReplay(path);
      if (replay && qeStorage.replaysRefused && area !== null) {
        qeStorage.refuseReplays(area, path, 'storage full');
        return;
      }
      if (area === null) {
        qeStorage.warn('no storage');
        return;
      }
      try {
        var bytes = null;
        try {
          bytes = FS.readFile(path);
        } catch (missing) {
          bytes = null;
        }
        if (bytes === null) {
          area.removeItem(qeStorage.prefix + path);
        } else {
          area.setItem(qeStorage.prefix + path, qeStorage.encode(bytes));
        }
      } catch (e) {
        if (replay) {
          qeStorage.refuseReplays(area, path, e);
        } else {
          qeStorage.warn(e);
        }
      }
    },
  },
  $qeStorage__postset: "Module['qeRestoreStorage'] = function () { qeStorage.restore(); }; " +
                       "Module['qeStoreFile'] = function (path) { qeStorage.store(path); };",

  qe_storage_save__deps: ['$qeStorage'],
  qe_storage_save: function (pathPointer) {
    qeStorage.changed[UTF8ToString(pathPointer)] = true;
    if (!qeStorage.flushing) {
      qeStorage.flushing = true;
      Promise.resolve().then(function () {
        qeStorage.flushing = false;
        var paths = Object.keys(qeStorage.changed);
        qeStorage.changed = {};
        paths.forEach(qeStorage.store);
      });
    }
  },
});
