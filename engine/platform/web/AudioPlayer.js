// The page side of AudioPlayer.cpp: Web Audio. Every voice goes through its own gain (the
// effect's level, already +0..3 dB for joined starts) and panner into the mix bus, which plays
// the sources 12 dB down; the bus goes through the make-up gain into a limiter (a fast
// compressor at the ceiling, then a curve that no sample passes) and the mute switch to the
// speakers. Sounds are decoded once per file by the browser. The context starts suspended
// (browsers allow sound only after a gesture) and is resumed on the first touch, click or key.
//
// window.quintavoAudio lists what the page did, for the page's tests: the file of each effect
// start heard (a start joining its frame's voice included), the context's state and the
// music's volume.
mergeInto(LibraryManager.library, {
  $qeAudio: {
    context: null,
    bus: null,
    master: null,
    musicGain: null,
    sounds: [null],   // id -> { path, buffer, waiting: [callbacks], failed }
    soundByPath: {},
    voices: {},       // id -> { source, gain, ended }
    nextVoice: 1,
    music: null,      // { sound, loop, source }
    musicVolume: 1,
    sourceLevel: 0.25,
    hidden: false,    // suspended because the page was hidden

    report: function () {
      if (!window.quintavoAudio) {
        window.quintavoAudio = { starts: [], state: 'none' };
      }
      return window.quintavoAudio;
    },

    // A curve that is the identity up to the ceiling and bends smoothly towards 1 above it.
    limiterCurve: function (ceiling) {
      var n = 4097;
      var curve = new Float32Array(n);
      for (var i = 0; i < n; ++i) {
        var x = (i / (n - 1)) * 2 - 1;
        var a = Math.abs(x);
        var y = a <= ceiling ? a : ceiling + (1 - ceiling) * Math.tanh((a - ceiling) / (1 - ceiling));
        curve[i] = x < 0 ? -y : y;
      }
      return curve;
    },

    whenDecoded: function (sound, then) {
      if (sound.buffer !== null) {
        then(sound.buffer);
      } else if (!sound.failed) {
        sound.waiting.push(then);
      }
    },

    running: function () {
      return qeAudio.context !== null && qeAudio.context.state === 'running';
    },

    startMusic: function () {
      var music = qeAudio.music;
      if (music === null || music.source !== null || !qeAudio.running()) {
        return;
      }
      qeAudio.whenDecoded(qeAudio.sounds[music.sound], function (buffer) {
        if (qeAudio.music !== music || music.source !== null) {
          return;
        }
        var source = qeAudio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = music.loop;
        source.connect(qeAudio.musicGain);
        source.onended = function () {
          if (music.source === source) {
            music.source = null;
            music.ended = true;
          }
        };
        source.start();
        music.source = source;
      });
    },

    resume: function () {
      if (qeAudio.context === null || qeAudio.context.state === 'running' || qeAudio.hidden) {
        return;
      }
      qeAudio.context.resume().then(function () {
        qeAudio.report().state = qeAudio.context.state;
        qeAudio.startMusic();
      }, function (e) {
        console.warn('quintavo: the browser keeps the sound off (' + e + ')');
      });
    },
  },

  qe_audio_open__deps: ['$qeAudio'],
  qe_audio_open: function (muted, sourceLevel, makeupGain, ceiling) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      return 0;
    }
    try {
      var context = new Context();
      var bus = context.createGain();
      var makeup = context.createGain();
      var compressor = context.createDynamicsCompressor();
      var shaper = context.createWaveShaper();
      var master = context.createGain();
      var musicGain = context.createGain();
      makeup.gain.value = makeupGain;
      compressor.threshold.value = 20 * Math.log10(ceiling) - 1;
      compressor.knee.value = 0;
      compressor.ratio.value = 20;
      compressor.attack.value = 0.002;
      compressor.release.value = 0.15;
      shaper.curve = qeAudio.limiterCurve(ceiling);
      master.gain.value = muted ? 0 : 1;
      musicGain.connect(bus);
      bus.connect(makeup);
      makeup.connect(compressor);
      compressor.connect(shaper);
      shaper.connect(master);
      master.connect(context.destination);
      qeAudio.context = context;
      qeAudio.bus = bus;
      qeAudio.master = master;
      qeAudio.musicGain = musicGain;
      qeAudio.sourceLevel = sourceLevel;
      musicGain.gain.value = qeAudio.musicVolume * sourceLevel;
    } catch (e) {
      console.warn('quintavo: no Web Audio (' + e + ')');
      return 0;
    }
    var report = qeAudio.report();
    report.state = qeAudio.context.state;
    qeAudio.context.onstatechange = function () {
      report.state = qeAudio.context.state;
      qeAudio.startMusic();
    };
    var gesture = function () {
      qeAudio.resume();
    };
    ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, gesture, true);
    });
    // Nothing is heard from a hidden page: the context is suspended while it is hidden and
    // resumed when it shows again (one still waiting for the first gesture goes on waiting).
    document.addEventListener('visibilitychange', function () {
      if (qeAudio.context === null) {
        return;
      }
      if (document.visibilityState === 'hidden') {
        if (qeAudio.context.state === 'running') {
          qeAudio.hidden = true;
          qeAudio.context.suspend();
        }
      } else if (qeAudio.hidden) {
        qeAudio.hidden = false;
        qeAudio.resume();
      }
    });
    qeAudio.resume();
    return 1;
  },

  qe_audio_close__deps: ['$qeAudio'],
  qe_audio_close: function () {
    if (qeAudio.context !== null) {
      qeAudio.context.close();
      qeAudio.context = null;
    }
  },

  qe_audio_mute__deps: ['$qeAudio'],
  qe_audio_mute: function (muted) {
    if (qeAudio.master !== null) {
      qeAudio.master.gain.value = muted ? 0 : 1;
    }
  },

  qe_audio_load__deps: ['$qeAudio'],
  qe_audio_load: function (pathPointer) {
    var path = UTF8ToString(pathPointer);
    if (qeAudio.soundByPath[path] !== undefined) {
      return qeAudio.soundByPath[path];
    }
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return 0;
    }
    var sound = { path: path, buffer: null, waiting: [], failed: false };
    var id = qeAudio.sounds.length;
    qeAudio.sounds.push(sound);
    qeAudio.soundByPath[path] = id;
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    qeAudio.context.decodeAudioData(copy).then(function (buffer) {
      sound.buffer = buffer;
      var waiting = sound.waiting;
      sound.waiting = [];
      waiting.forEach(function (then) {
        then(buffer);
      });
    }, function (e) {
      sound.failed = true;
      sound.waiting = [];
      console.warn('quintavo: cannot decode ' + path + ' (' + e + '); it plays as silence');
    });
    return id;
  },

  // A new voice; it starts when its sound is decoded. Nothing is heard (or counted) while the
  // browser keeps the context suspended.
  qe_audio_play__deps: ['$qeAudio'],
  qe_audio_play: function (soundId, filePointer, loop, level, pan) {
    var sound = qeAudio.sounds[soundId];
    if (!sound || !qeAudio.running()) {
      return 0;
    }
    var file = UTF8ToString(filePointer);
    var id = qeAudio.nextVoice++;
    var context = qeAudio.context;
    var gain = context.createGain();
    gain.gain.value = level * qeAudio.sourceLevel;
    var voice = { source: null, gain: gain, ended: false, file: file, starts: 1 };
    qeAudio.voices[id] = voice;
    qeAudio.whenDecoded(sound, function (buffer) {
      if (voice.ended) {
        return;
      }
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      var node = source;
      if (context.createStereoPanner) {
        var panner = context.createStereoPanner();
        panner.pan.value = pan;
        source.connect(panner);
        node = panner;
      }
      node.connect(gain);
      gain.connect(qeAudio.bus);
      source.onended = function () {
        voice.ended = true;
        gain.disconnect();
        delete qeAudio.voices[id];
      };
      source.start();
      voice.source = source;
      var report = qeAudio.report();
      for (var i = 0; i < voice.starts; ++i) {
        report.starts.push(file);
      }
      voice.heard = true;
    });
    return id;
  },

  qe_audio_set_level__deps: ['$qeAudio'],
  qe_audio_set_level: function (voiceId, level) {
    var voice = qeAudio.voices[voiceId];
    if (voice) {
      voice.gain.gain.value = level * qeAudio.sourceLevel;
      if (voice.heard) {
        qeAudio.report().starts.push(voice.file);
      } else {
        voice.starts += 1;
      }
    }
  },

  qe_audio_stop_all__deps: ['$qeAudio'],
  qe_audio_stop_all: function () {
    Object.keys(qeAudio.voices).forEach(function (id) {
      var voice = qeAudio.voices[id];
      voice.ended = true;
      if (voice.source !== null) {
        voice.source.stop();
      }
    });
    qeAudio.voices = {};
  },

  qe_audio_music_play__deps: ['$qeAudio'],
  qe_audio_music_play: function (soundId, loop, volume) {
    var old = qeAudio.music;
    if (old !== null && old.source !== null) {
      old.source.stop();
    }
    qeAudio.music = { sound: soundId, loop: !!loop, source: null, ended: false };
    qeAudio.musicVolume = volume;
    qeAudio.report().musicVolume = volume;
    qeAudio.musicGain.gain.value = volume * qeAudio.sourceLevel;
    qeAudio.startMusic();
  },

  qe_audio_music_stop__deps: ['$qeAudio'],
  qe_audio_music_stop: function () {
    var music = qeAudio.music;
    qeAudio.music = null;
    if (music !== null && music.source !== null) {
      music.source.stop();
    }
  },

  qe_audio_music_volume__deps: ['$qeAudio'],
  qe_audio_music_volume: function (volume) {
    qeAudio.musicVolume = volume;
    qeAudio.report().musicVolume = volume;
    if (qeAudio.musicGain !== null) {
      qeAudio.musicGain.gain.value = volume * qeAudio.sourceLevel;
    }
  },

  // Playing, or waiting for the player's first gesture to start.
  qe_audio_music_playing__deps: ['$qeAudio'],
  qe_audio_music_playing: function () {
    return qeAudio.music !== null && !qeAudio.music.ended ? 1 : 0;
  },
});
