// The page side of PlatformText.cpp: the game's TrueType fonts as FontFaces, text drawn on a
// 2-D canvas and read back. Line heights come from the font's own tables (head, hhea), measured
// as the desktop's font library measures them: height = ascender - descender, line skip =
// ascender - descender + line gap, each scaled to the pixel size and rounded up.
mergeInto(LibraryManager.library, {
  $qeText: {
    fonts: {},
    pixels: null,
    canvas: null,
    drawing: null,

    readTables: function (bytes) {
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var count = view.getUint16(4);
      var tables = {};
      for (var i = 0; i < count; ++i) {
        var record = 12 + 16 * i;
        var tag = String.fromCharCode(view.getUint8(record), view.getUint8(record + 1),
                                      view.getUint8(record + 2), view.getUint8(record + 3));
        tables[tag] = view.getUint32(record + 8);
      }
      if (tables.head === undefined || tables.hhea === undefined) {
        throw new Error('no head or hhea table');
      }
      return {
        unitsPerEm: view.getUint16(tables.head + 18),
        ascender: view.getInt16(tables.hhea + 4),
        descender: view.getInt16(tables.hhea + 6),
        lineGap: view.getInt16(tables.hhea + 8),
      };
    },

    fontFiles: function (dir, out) {
      var names = FS.readdir(dir);
      for (var i = 0; i < names.length; ++i) {
        var name = names[i];
        if (name === '.' || name === '..') {
          continue;
        }
        var path = dir + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) {
          qeText.fontFiles(path, out);
        } else if (/\.(ttf|otf)$/i.test(name)) {
          out.push(path);
        }
      }
      return out;
    },

    // Every font of the resources, loaded before the game starts; a broken one is left out
    // (its labels then fail as a missing font does on the desktop).
    load: function (root) {
      var paths = qeText.fontFiles(root, []);
      return Promise.all(paths.map(function (path, index) {
        var bytes = FS.readFile(path);
        var family = 'quintavo-font-' + index;
        var metrics;
        try {
          metrics = qeText.readTables(bytes);
        } catch (e) {
          console.warn('quintavo: cannot read the font ' + path + ': ' + e.message);
          return null;
        }
        var face = new FontFace(family, bytes);
        return face.load().then(function () {
          document.fonts.add(face);
          qeText.fonts[path] = { family: family, metrics: metrics };
        }, function (e) {
          console.warn('quintavo: cannot load the font ' + path + ': ' + e);
        });
      }));
    },

    // One canvas and its context for every text (asking for the context again is not free).
    context: function () {
      if (qeText.drawing === null) {
        qeText.canvas = document.createElement('canvas');
        qeText.drawing = qeText.canvas.getContext('2d', { willReadFrequently: true });
      }
      return qeText.drawing;
    },
  },
  $qeText__postset: "Module['qeLoadFonts'] = function (root) { return qeText.load(root); };",

  qe_text_render__deps: ['$qeText'],
  qe_text_render: function (fontPointer, pixelSize, textPointer, align, widthPointer, heightPointer) {
    var font = qeText.fonts[UTF8ToString(fontPointer)];
    if (font === undefined) {
      return 0;
    }
    var text = UTF8ToString(textPointer);
    var m = font.metrics;
    var scale = pixelSize / m.unitsPerEm;
    var ascent = Math.ceil(m.ascender * scale);
    var height = Math.ceil((m.ascender - m.descender) * scale);
    var skip = Math.ceil((m.ascender - m.descender + m.lineGap) * scale);
    var ctx = qeText.context();
    var css = pixelSize + 'px "' + font.family + '"';
    ctx.font = css;
    var lines = text.split('\n');
    var widths = lines.map(function (line) {
      return line === '' ? 0 : Math.ceil(ctx.measureText(line).width);
    });
    var width = text === '' ? 0 : Math.max.apply(null, widths);
    var total = width > 0 ? skip * (lines.length - 1) + height : 0;
    HEAP32[widthPointer >> 2] = width;
    HEAP32[heightPointer >> 2] = total;
    qeText.pixels = null;
    if (width === 0 || total === 0) {
      return 1;
    }
    qeText.canvas.width = width;
    qeText.canvas.height = total;
    ctx.font = css;  // a resized canvas forgets its state
    ctx.fillStyle = '#ffffff';
    ctx.textBaseline = 'alphabetic';
    for (var i = 0; i < lines.length; ++i) {
      var x = 0;
      if (align === 1) {
        x = Math.floor((width - widths[i]) / 2);
      } else if (align === 2) {
        x = width - widths[i];
      }
      ctx.fillText(lines[i], x, skip * i + ascent);
    }
    var data = ctx.getImageData(0, 0, width, total).data;
    // Transparent white, as the desktop's: only the alpha carries the glyphs.
    for (var p = 0; p < data.length; p += 4) {
      data[p] = 255;
      data[p + 1] = 255;
      data[p + 2] = 255;
    }
    qeText.pixels = data;
    return 1;
  },

  qe_text_take__deps: ['$qeText'],
  qe_text_take: function (rgbaPointer) {
    if (qeText.pixels !== null) {
      HEAPU8.set(qeText.pixels, rgbaPointer);
      qeText.pixels = null;
    }
  },
});
