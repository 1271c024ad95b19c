#!/usr/bin/env python3
"""Lays out the web page in dist/ from the built game and the sources.

    stamp.py SOURCE_DIR GAME_DIR DIST ICON_SIZE...

- The game (GAME_DIR/quintavo.js, quintavo.wasm) and the resources, packed in the stages of
  web/packs.txt (quintavo-STAGE.pack), go to dist under names carrying a hash of their
  contents (quintavo.0123456789abcdef.wasm), so a server may let browsers keep them for a year.
- The splash's logo is a file of its own (phon.HASH.png): the loading screen shows it before
  the game runs, and the game reads the same bytes.
- loading.js gets the build's file list (names, sizes, SHA-256, each pack's index); index.html
  the logo's name and preload links for what the first frame needs; sw.js the list of files it caches and a version made from their contents.
- Every file worth it gets a .gz copy beside it, and a .br copy where Debian's brotli is there.
- Files of earlier builds (hashed names no longer listed, their copies) are removed.

Everything written depends only on the inputs: the same sources give the same bytes.
"""
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

# Sounds the game asks for as .wav or .ogg go to the page as the MP3 of web/sounds/.
REPLACED_SOUNDS = ('.wav', '.ogg')
# Kinds of files whose compressed copies are worth having (pictures and MP3 are compressed
# already), and how much a copy must save to be kept.
COMPRESSIBLE = ('.html', '.js', '.css', '.wasm', '.pack', '.webmanifest', '.json', '.txt')
WORTH = 0.95
LOGO = 'phon.png'


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed(stem, data, suffix):
    return '%s.%s%s' % (stem, digest(data)[:16], suffix)


def image_size(data):
    """Width and height of a PNG or JPEG, or None."""
    if data[:8] == b'\x89PNG\r\n\x1a\n' and len(data) >= 24:
        return struct.unpack('>II', data[16:24])
    if data[:2] == b'\xff\xd8':
        at = 2
        while at + 9 < len(data):
            if data[at] != 0xff:
                return None
            marker = data[at + 1]
            length = struct.unpack('>H', data[at + 2:at + 4])[0]
            if marker in (0xc0, 0xc1, 0xc2):
                height, width = struct.unpack('>HH', data[at + 5:at + 9])
                return width, height
            at += 2 + length
    return None


def read_stages(path):
    stages = []
    for line in open(path, encoding='utf-8'):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        if line.startswith('[') and line.endswith(']'):
            stages.append((line[1:-1], []))
        else:
            stages[-1][1].append(line)
    return stages


def resource_files(source):
    """Name -> path of every file the page ships; a .wav or .ogg sound goes as NAME.mp3."""
    resources = os.path.join(source, 'Resources')
    sounds = os.path.join(source, 'web', 'sounds')
    files = {}
    for folder, _, names in os.walk(resources):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, resources).replace(os.sep, '/')] = path
    for name in list(files):
        stem, suffix = os.path.splitext(name)
        if suffix in REPLACED_SOUNDS:
            mp3 = os.path.join(sounds, os.path.basename(stem) + '.mp3')
            if not os.path.exists(mp3):
                sys.exit('stamp.py: %s has no MP3 in web/sounds (run tools/assets/generate.sh)' % name)
            del files[name]
            files[stem + '.mp3'] = mp3
    return files


def pack_stages(source, dist, logo_bytes):
    """Writes the packs; returns their descriptions for the page."""
    files = resource_files(source)
    stages = read_stages(os.path.join(source, 'web', 'packs.txt'))
    named = {name for _, names in stages for name in names if name != '*'}
    missing = sorted(named - set(files))
    if missing:
        sys.exit('stamp.py: packs.txt names files that are not there: ' + ', '.join(missing))
    packs = []
    written = []
    for stage, names in stages:
        if names == ['*']:
            names = sorted(set(files) - named)
        blob = bytearray()
        index = []
        for name in names:
            data = open(files[name], 'rb').read()
            if name == LOGO:
                assert data == logo_bytes
                continue  # the page fetches it alone
            entry = [name, len(blob), len(data)]
            size = image_size(data)
            if size is not None:
                entry += list(size)
            index.append(entry)
            blob += data
        blob = bytes(blob)
        url = hashed('quintavo-' + stage, blob, '.pack')
        open(os.path.join(dist, url), 'wb').write(blob)
        written.append(url)
        packs.append({'stage': stage, 'url': url, 'size': len(blob), 'sha256': digest(blob),
                      'files': index})
    return packs, written


def copy_hashed(path, dist, stem, suffix):
    data = open(path, 'rb').read()
    url = hashed(stem, data, suffix)
    open(os.path.join(dist, url), 'wb').write(data)
    return {'url': url, 'size': len(data), 'sha256': digest(data)}


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode('utf-8')
    if os.path.exists(path) and open(path, 'rb').read() == data:
        return
    open(path, 'wb').write(data)


def compress(dist, names):
    """Writes NAME.gz and NAME.br (when brotli is there) beside each file worth it."""
    brotli = shutil.which('brotli')
    kept = []
    for name in names:
        if not name.endswith(COMPRESSIBLE):
            continue
        path = os.path.join(dist, name)
        data = open(path, 'rb').read()
        copies = [('.gz', lambda: gzip.compress(data, compresslevel=9, mtime=0))]
        if brotli is not None:
            copies.append(('.br', lambda: subprocess.run([brotli, '-c', '-q', '11', path], check=True,
                                                          stdout=subprocess.PIPE).stdout))
        for suffix, make in copies:
            target = path + suffix
            # A hashed file's copy is made once; the others' each time (they are small).
            if not (os.path.exists(target) and is_hashed(name)):
                packed = make()
                if len(packed) > len(data) * WORTH:
                    if os.path.exists(target):
                        os.remove(target)
                    continue
                write_if_changed(target, packed)
            kept.append(name + suffix)
    return kept


def is_hashed(name):
    parts = name.rsplit('.', 2)
    return len(parts) == 3 and len(parts[1]) == 16 and all(c in '0123456789abcdef' for c in parts[1])


def remove_stale(dist, current):
    for name in os.listdir(dist):
        base = name[:-3] if name.endswith(('.gz', '.br')) else name
        if name not in current and (is_hashed(base) or base in ('quintavo.js', 'quintavo.wasm', 'quintavo.data')):
            os.remove(os.path.join(dist, name))
        elif name.endswith(('.gz', '.br')) and name not in current:
            os.remove(os.path.join(dist, name))


MASKABLE_ICON_SIZES = (192, 512)
# The page's own files, copied as they are.
PAGE_FILES = ('page.js', 'ranked.js', 'ranked.css', 'manifest.webmanifest')


def main(source, game, dist, icon_sizes):
    os.makedirs(os.path.join(dist, 'icons'), exist_ok=True)
    logo_bytes = open(os.path.join(source, 'Resources', LOGO), 'rb').read()
    build = {
        'script': copy_hashed(os.path.join(game, 'quintavo.js'), dist, 'quintavo', '.js'),
        'wasm': copy_hashed(os.path.join(game, 'quintavo.wasm'), dist, 'quintavo', '.wasm'),
        'logo': copy_hashed(os.path.join(source, 'Resources', LOGO), dist, 'phon', '.png'),
    }
    build['logo']['name'] = LOGO
    build['packs'], packs = pack_stages(source, dist, logo_bytes)
    hashed_files = [build['script']['url'], build['wasm']['url'], build['logo']['url']] + packs

    page = os.path.join(source, 'web')
    html = open(os.path.join(page, 'index.html'), encoding='utf-8').read()
    first = [build['packs'][0]['url']]
    preloads = ['<link rel="preload" href="%s" as="fetch" crossorigin>' % url for url in [build['wasm']['url']] + first]
    preloads.append('<link rel="preload" href="%s" as="script">' % build['script']['url'])
    html = html.replace('@PRELOADS@', '\n'.join(preloads)).replace('@LOGO@', build['logo']['url'])
    write_if_changed(os.path.join(dist, 'index.html'), html)
    loading = open(os.path.join(page, 'loading.js'), encoding='utf-8').read()
    write_if_changed(os.path.join(dist, 'loading.js'),
                     loading.replace('@BUILD@', json.dumps(build, separators=(',', ':'))))
    for name in PAGE_FILES:
        write_if_changed(os.path.join(dist, name), open(os.path.join(page, name), 'rb').read())
    icons = []
    for size in icon_sizes:
        icon = os.path.join(source, 'packaging/linux/icons/%sx%s/apps/org.quintavo.Quintavo.png' % (size, size))
        write_if_changed(os.path.join(dist, 'icons', 'icon-%s.png' % size), open(icon, 'rb').read())
        icons.append('icons/icon-%s.png' % size)
    # The maskable icons (the whole square painted) for phones that cut icons to their own shape.
    for size in MASKABLE_ICON_SIZES:
        name = 'icons/maskable-%s.png' % size
        write_if_changed(os.path.join(dist, name), open(os.path.join(source, 'web', name), 'rb').read())
        icons.append(name)

    cached = ['index.html', 'loading.js'] + list(PAGE_FILES) + hashed_files + icons
    worker = open(os.path.join(page, 'sw.js'), encoding='utf-8').read()
    contents = b''.join(open(os.path.join(dist, name), 'rb').read() for name in cached)
    version = digest(contents + worker.encode('utf-8'))[:16]
    listed = ',\n  '.join("'%s'" % name for name in ['./'] + cached)
    write_if_changed(os.path.join(dist, 'sw.js'),
                     worker.replace('@VERSION@', version).replace('@FILES@', listed))

    names = cached + ['sw.js']
    copies = compress(dist, names)
    remove_stale(dist, set(names) | set(copies) | {'icons'})


if __name__ == '__main__':
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
