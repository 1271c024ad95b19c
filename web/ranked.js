// The page's ranked games: the URL's daily=, challenge=, watch=, server= and name=; the score
// server's API (SCORES.md); the submission queue kept in the browser's storage until the
// server has answered; the end screen's verdict, the board panel, the challenge card and the
// watch controls, as HTML over the canvas. Everything the server sends is checked and shown
// as text, never as markup.
(function () {
  'use strict';

  const PARAMETERS = ['daily', 'challenge', 'watch', 'server', 'name'];
  const STORE_PLAYER = 'quintavo:ranked-player';
  const STORE_QUEUE = 'quintavo:ranked-queue';
  const STORE_ORIGIN = 'quintavo:ranked-origin';
  // The server keeps replays up to 1 MiB; the page keeps at most this many waiting games.
  const MAX_QUEUED = 5;
  const RETRY_SECONDS = 30;
  const POLL_SECONDS = 1;
  const POLL_LIMIT = 120;
  const REQUEST_SECONDS = 15;
  const ID = /^[A-Za-z0-9]{1,32}$/;
  const DATE = /^\d{4}-\d{2}-\d{2}$/;
  const NAME = /^[A-Za-z0-9 ._-]{1,20}$/;

  const state = {
    server: null,     // the server's address, without a trailing slash; null: none
    name: null,       // name= of the URL
    challenge: null,  // the challenged game: {id, score, name, board, seeds}
    board: null,      // the board of the ranked game being played or just ended
    last: null,       // the last finished ranked game's verdict: {board, score, game, rank, total}
    sending: false,
    retry: null,
    probed: false,
  };

  // --- small helpers ----------------------------------------------------------------------

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) {
      node.className = className;
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  function keepTouches(node) {
    for (const type of ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'touchstart', 'touchend', 'touchmove']) {
      node.addEventListener(type, (event) => event.stopPropagation());
    }
  }

  function load(key, fallback) {
    try {
      const value = JSON.parse(window.localStorage.getItem(key));
      return value === null ? fallback : value;
    } catch (error) {
      return fallback;
    }
  }

  function store(key, value) {
    try {
      window.localStorage.setItem(key, JSON.stringify(value));
      return true;
    } catch (error) {
      console.warn('quintavo: the browser does not keep the ranked game (' + error + ')');
      return false;
    }
  }

  function formatScore(score) {
    return String(score).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  }

  function isScore(value) {
    return Number.isInteger(value) && value >= 0 && value <= 2147483647;
  }

  function isSeed(value) {
    return Number.isInteger(value) && value >= 1 && value <= 2147483646;
  }

  function oneLine(text) {
    return String(text).replace(/[\u0000-\u001f]+/g, ' ').slice(0, 200);
  }

  function todayUtc() {
    return new Date().toISOString().slice(0, 10);
  }

  function realDate(text) {
    if (!DATE.test(text)) {
      return false;
    }
    const date = new Date(text + 'T00:00:00Z');
    return !isNaN(date) && date.toISOString().slice(0, 10) === text;
  }

  // --- the server -------------------------------------------------------------------------

  class ServerError extends Error {
    constructor(message, status) {
      super(message);
      this.status = status;  // 0: no answer (offline)
    }
  }

  async function request(method, path, options = {}) {
    if (state.server === null) {
      throw new ServerError('no score server', 0);
    }
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), REQUEST_SECONDS * 1000);
    let response;
    try {
      response = await fetch(state.server + path, {
        method,
        headers: options.headers || {},
        body: options.body,
        cache: 'no-store',
        signal: controller.signal,
      });
    } catch (error) {
      throw new ServerError('the server cannot be reached', 0);
    } finally {
      clearTimeout(timer);
    }
    if (options.text && response.ok) {
      return await response.text();
    }
    let body = null;
    try {
      body = response.status === 204 ? {} : await response.json();
    } catch (error) {
      body = null;
    }
    if (!response.ok) {
      const reason = body && typeof body.error === 'string' ? oneLine(body.error) : 'HTTP ' + response.status;
      throw new ServerError(reason, response.status);
    }
    if (body === null || typeof body !== 'object') {
      throw new ServerError('the server sent no JSON object', response.status);
    }
    return body;
  }

  // The page's own origin serves the boards when /healthz answers there; else server=. The
  // origin is asked only once a ranked game needs it (a plain file server answers 404, which
  // the browser logs as an error), and remembered for the next visits.
  async function probeOrigin() {
    if (state.probed || state.server !== null) {
      return;
    }
    state.probed = true;
    if (location.protocol !== 'http:' && location.protocol !== 'https:') {
      return;
    }
    try {
      const response = await fetch(location.origin + '/healthz', { cache: 'no-store' });
      const body = response.ok ? await response.json() : null;
      if (body && body.ok === true) {
        state.server = location.origin;
        store(STORE_ORIGIN, location.origin);
      }
    } catch (error) {
      // Offline, or a page served by a plain file server: no boards.
    }
  }

  async function findServer(parameter, needed) {
    if (parameter !== null) {
      if (!/^https?:\/\/[A-Za-z0-9.-]+(:\d{1,5})?\/?$/.test(parameter)) {
        throw new Error("server: expected http://HOST[:PORT], got '" + parameter + "'");
      }
      state.server = parameter.replace(/\/+$/, '');
      return;
    }
    if (needed || load(STORE_ORIGIN, null) === location.origin || queue().length > 0) {
      await probeOrigin();
    }
  }

  async function fetchGame(id) {
    const game = await request('GET', '/api/games/' + id);
    const seeds = game.seeds;
    if (!Array.isArray(seeds) || seeds.length !== 2 || !isSeed(seeds[0]) || !isSeed(seeds[1])) {
      throw new ServerError('the game ' + id + ' has no board to play', 200);
    }
    return {
      id,
      seeds,
      score: isScore(game.score) ? game.score : 0,
      name: typeof game.name === 'string' ? oneLine(game.name).slice(0, 20) : 'a player',
      status: game.status,
      board: typeof game.board === 'string' ? game.board : '',
    };
  }

  async function fetchBoard(board, player) {
    let path = '/api/boards/' + board + '?limit=10';
    if (player) {
      path += '&around=' + encodeURIComponent(player);
    }
    const answer = await request('GET', path);
    const entries = Array.isArray(answer.entries) ? answer.entries.slice(0, 200) : [];
    return {
      total: isScore(answer.total) ? answer.total : 0,
      entries: entries
        .filter((e) => e && isScore(e.rank) && isScore(e.score))
        .map((e) => ({
          rank: e.rank,
          score: e.score,
          name: typeof e.name === 'string' ? oneLine(e.name).slice(0, 20) : '',
          player: typeof e.player === 'string' ? e.player : '',
          game: typeof e.game === 'string' && ID.test(e.game) ? e.game : null,
        })),
    };
  }

  // --- the player -------------------------------------------------------------------------

  function player() {
    const stored = load(STORE_PLAYER, null);
    return stored && typeof stored.id === 'string' && typeof stored.token === 'string' ? stored : null;
  }

  async function ensurePlayer() {
    const known = player();
    if (known) {
      return known;
    }
    const name = state.name !== null ? state.name : await askName('Your name on the boards', '');
    const made = await request('POST', '/api/players', {
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(name ? { name } : {}),
    });
    if (typeof made.id !== 'string' || typeof made.token !== 'string') {
      throw new ServerError('the server made no player', 201);
    }
    const stored = { id: made.id, token: made.token, name: typeof made.name === 'string' ? made.name : name };
    store(STORE_PLAYER, stored);
    return stored;
  }

  // An HTML field over the canvas; resolves with a checked name, or '' when skipped.
  function askName(title, value) {
    return new Promise((resolve) => {
      const box = element('form', 'ranked-panel ranked-ask');
      box.appendChild(element('h2', '', title));
      const input = element('input');
      input.type = 'text';
      input.maxLength = 20;
      input.value = value;
      input.placeholder = 'Name';
      input.autocomplete = 'nickname';
      box.appendChild(input);
      const hint = element('p', 'ranked-hint', 'Letters, digits, spaces, - _ and . (up to 20)');
      box.appendChild(hint);
      const row = element('div', 'ranked-row-buttons');
      const ok = element('button', '', 'OK');
      ok.type = 'submit';
      const skip = element('button', 'ranked-quiet', 'Skip');
      skip.type = 'button';
      row.append(ok, skip);
      box.appendChild(row);
      keepTouches(box);
      const done = (name) => {
        box.remove();
        resolve(name);
      };
      box.addEventListener('submit', (event) => {
        event.preventDefault();
        const name = input.value.trim();
        if (!NAME.test(name)) {
          hint.textContent = 'Letters, digits, spaces, - _ and . only, 1 to 20';
          hint.classList.add('ranked-bad');
          return;
        }
        done(name);
      });
      skip.addEventListener('click', () => done(''));
      document.body.appendChild(box);
      input.focus();
    });
  }

  // --- the submission queue ---------------------------------------------------------------

  function queue() {
    const items = load(STORE_QUEUE, []);
    return Array.isArray(items) ? items.filter((i) => i && typeof i.replay === 'string' && isScore(i.score)) : [];
  }

  function onRankedGame(game) {
    const items = queue();
    items.push({ board: game.board, score: game.score, replay: game.replay, game: null });
    while (items.length > MAX_QUEUED) {
      items.shift();
    }
    store(STORE_QUEUE, items);
    state.board = game.board;
    state.last = { board: game.board, score: game.score, game: null };
    status.show('Checking…', 'wait');
    probeOrigin().then(() => {
      if (state.server === null) {
        status.show('No score server: this score stays on this device', 'off');
        return;
      }
      send();
    });
  }

  function scheduleRetry() {
    if (state.retry === null) {
      state.retry = setTimeout(() => {
        state.retry = null;
        send();
      }, RETRY_SECONDS * 1000);
    }
  }

  async function waitForVerdict(id) {
    for (let i = 0; i < POLL_LIMIT; ++i) {
      const game = await request('GET', '/api/games/' + id);
      if (game.status === 'verified' || game.status === 'rejected') {
        return game;
      }
      await new Promise((resolve) => setTimeout(resolve, POLL_SECONDS * 1000));
    }
    throw new ServerError('the server has not checked the game yet', 0);
  }

  // Sends the waiting games one after the other; each stays stored until the server's verdict.
  async function send() {
    if (state.sending || state.server === null) {
      return;
    }
    state.sending = true;
    try {
      for (let items = queue(); items.length > 0; items = queue()) {
        const item = items[0];
        const me = await ensurePlayer();
        if (item.game === null) {
          const answer = await request('POST', '/api/games', {
            headers: { 'Authorization': 'Bearer ' + me.token, 'X-Quintavo-Score': String(item.score), 'Content-Type': 'text/plain' },
            body: item.replay,
          }).catch((error) => {
            if (error.status === 401) {
              // The player was deleted elsewhere: a new one next time.
              window.localStorage.removeItem(STORE_PLAYER);
            }
            throw error;
          });
          if (typeof answer.id !== 'string' || !ID.test(answer.id)) {
            throw new ServerError('the server gave the game no id', 202);
          }
          item.game = answer.id;
          store(STORE_QUEUE, [item].concat(items.slice(1)));
        }
        const verdict = await waitForVerdict(item.game);
        store(STORE_QUEUE, queue().slice(1));
        await tell(item, verdict, me);
      }
    } catch (error) {
      if (error instanceof ServerError && error.status >= 400 && error.status < 500 && error.status !== 401 && error.status !== 429) {
        // Refused as it stands (not a replay, too big, not ranked): sending it again would not help.
        store(STORE_QUEUE, queue().slice(1));
        status.show('Refused: ' + error.message, 'bad');
      } else {
        status.show('Offline: the score is kept and sent when the connection is back', 'off');
        scheduleRetry();
      }
    } finally {
      state.sending = false;
    }
  }

  async function tell(item, verdict, me) {
    const isLast = state.last && state.last.board === item.board && state.last.score === item.score;
    if (verdict.status === 'rejected') {
      if (isLast) {
        status.show('Refused: ' + oneLine(verdict.reason || 'the server did not get this score'), 'bad');
      }
      return;
    }
    const board = await fetchBoard(item.board, me.id).catch(() => null);
    const mine = board ? board.entries.find((e) => e.player === me.id) : null;
    if (!isLast) {
      return;
    }
    state.last.game = item.game;
    if (mine && board) {
      state.last.rank = mine.rank;
      state.last.total = board.total;
      status.show('#' + mine.rank + ' of ' + board.total + (item.board.startsWith('daily/') ? ' today' : ' on this board'), 'good');
    } else {
      status.show('Verified: ' + formatScore(item.score), 'good');
    }
  }

  // --- the end screen's line and buttons ---------------------------------------------------

  const status = (function () {
    const box = element('div', 'ranked-status');
    box.hidden = true;
    const line = element('div', 'ranked-line');
    const versus = element('div', 'ranked-versus');
    const buttons = element('div', 'ranked-row-buttons');
    const boardButton = element('button', '', 'Board');
    const challengeButton = element('button', '', 'Challenge');
    buttons.append(boardButton, challengeButton);
    box.append(line, versus, buttons);
    keepTouches(box);
    boardButton.addEventListener('click', () => panel.open(state.board));
    challengeButton.addEventListener('click', () => shareChallenge());
    return {
      box,
      show(text, kind) {
        line.textContent = text;
        box.dataset.kind = kind;
        box.hidden = false;
        challengeButton.hidden = !(state.last && state.last.game);
        boardButton.hidden = state.server === null;
        if (state.challenge && state.last && state.last.board === 'challenge/' + state.challenge.id) {
          versus.textContent = 'You ' + formatScore(state.last.score) + '  ·  ' + state.challenge.name + ' ' + formatScore(state.challenge.score);
        } else {
          versus.textContent = '';
        }
        window.quintavoRankedStatus = text;
      },
      hide() {
        box.hidden = true;
      },
    };
  })();

  function challengeLink(game) {
    const url = new URL(location.origin + location.pathname);
    url.searchParams.set('challenge', game);
    if (state.server !== null && state.server !== location.origin) {
      url.searchParams.set('server', state.server);
    }
    return url.toString();
  }

  async function shareChallenge() {
    if (!state.last || !state.last.game) {
      return;
    }
    const url = challengeLink(state.last.game);
    const text = 'Beat my ' + formatScore(state.last.score) + ' on this Quintavo board!';
    window.quintavoChallengeLink = url;
    try {
      if (navigator.share) {
        await navigator.share({ title: 'Quintavo', text, url });
        return;
      }
      await navigator.clipboard.writeText(url);
      toast('Link copied');
    } catch (error) {
      toast(url);
    }
  }

  function toast(text) {
    const note = element('div', 'ranked-toast', text);
    document.body.appendChild(note);
    setTimeout(() => note.remove(), 4000);
  }

  // --- the board panel ---------------------------------------------------------------------

  const panel = (function () {
    let box = null;

    function close() {
      if (box) {
        box.remove();
        box = null;
      }
    }

    function localTopTen() {
      try {
        const text = new TextDecoder().decode(Module.FS.readFile('/data/scores.txt'));
        return text.split('\n').slice(1).filter((l) => /^\d+ \S+$/.test(l)).slice(0, 10)
          .map((l, i) => ({ rank: i + 1, score: Number(l.split(' ')[0]), name: l.split(' ')[1], player: '', game: null }));
      } catch (error) {
        return [];
      }
    }

    function rows(list, entries, me) {
      list.replaceChildren();
      if (entries.length === 0) {
        list.appendChild(element('p', 'ranked-hint', 'No scores yet: be the first'));
      }
      for (const entry of entries) {
        const row = element('div', 'ranked-entry');
        if (me && entry.player === me.id) {
          row.classList.add('ranked-me');
        }
        row.append(element('span', 'ranked-rank', '#' + entry.rank), element('span', 'ranked-name', entry.name || '—'),
                   element('span', 'ranked-score', formatScore(entry.score)));
        if (entry.game) {
          const watch = element('button', 'ranked-quiet', 'Watch');
          watch.addEventListener('click', () => watchGame(entry.game));
          row.appendChild(watch);
        }
        list.appendChild(row);
      }
    }

    async function show(list, tab) {
      const me = player();
      if (tab === 'mine') {
        rows(list, localTopTen(), null);
        return;
      }
      if (state.server === null) {
        list.replaceChildren(element('p', 'ranked-hint', 'No score server: ranked games play, nothing is sent'));
        return;
      }
      list.replaceChildren(element('p', 'ranked-hint', 'Loading…'));
      try {
        const board = await fetchBoard(tab, me ? me.id : null);
        rows(list, board.entries, me);
        list.appendChild(element('p', 'ranked-hint', board.total + (board.total === 1 ? ' player' : ' players')));
      } catch (error) {
        list.replaceChildren(element('p', 'ranked-hint', error.status === 0 ? 'Offline: the boards need a connection' : 'The board cannot be shown: ' + error.message));
      }
    }

    function open(board) {
      close();
      box = element('div', 'ranked-panel ranked-board');
      keepTouches(box);
      const tabs = element('div', 'ranked-tabs');
      const list = element('div', 'ranked-list');
      const choices = [['daily/' + todayUtc(), 'Today']];
      const challenge = board && board.startsWith('challenge/') ? board : state.challenge ? 'challenge/' + state.challenge.id : null;
      if (challenge) {
        choices.push([challenge, 'Challenge']);
      }
      choices.push(['mine', 'My top ten']);
      for (const [tab, label] of choices) {
        const button = element('button', 'ranked-tab', label);
        button.addEventListener('click', () => {
          tabs.querySelectorAll('button').forEach((b) => b.classList.toggle('ranked-on', b === button));
          show(list, tab);
        });
        tabs.appendChild(button);
      }
      const footer = element('div', 'ranked-row-buttons');
      const me = player();
      if (me && state.server !== null) {
        const rename = element('button', 'ranked-quiet', 'Name');
        rename.addEventListener('click', async () => {
          const name = await askName('Your name on the boards', me.name || '');
          if (name) {
            await request('PUT', '/api/players/' + me.id, {
              headers: { 'Authorization': 'Bearer ' + me.token, 'Content-Type': 'application/json' },
              body: JSON.stringify({ name }),
            }).then(() => store(STORE_PLAYER, Object.assign(me, { name })), (error) => toast(error.message));
          }
        });
        const remove = element('button', 'ranked-quiet', 'Delete me');
        remove.addEventListener('click', async () => {
          if (!window.confirm('Delete your name and scores from every board?')) {
            return;
          }
          await request('DELETE', '/api/players/' + me.id, { headers: { 'Authorization': 'Bearer ' + me.token } })
            .then(() => window.localStorage.removeItem(STORE_PLAYER), (error) => toast(error.message));
          close();
        });
        footer.append(rename, remove);
      }
      const back = element('button', '', 'Close');
      back.addEventListener('click', close);
      footer.appendChild(back);
      box.append(element('h2', '', 'Boards'), tabs, list, footer);
      document.body.appendChild(box);
      const first = choices.findIndex(([tab]) => tab === board);
      tabs.children[first >= 0 ? first : 0].click();
    }

    return { open, close, isOpen: () => box !== null };
  })();

  function watchGame(game) {
    const url = new URL(location.origin + location.pathname);
    url.searchParams.set('watch', game);
    if (state.server !== null && state.server !== location.origin) {
      url.searchParams.set('server', state.server);
    }
    location.assign(url.toString());
  }

  // --- the challenge card and the watch controls -------------------------------------------

  function challengeCard(game) {
    // The card stands in for the loading line until Play.
    document.getElementById('message').textContent = '';
    return new Promise((resolve) => {
      const card = element('div', 'ranked-panel ranked-card');
      keepTouches(card);
      card.append(element('h2', '', 'Challenge'),
                  element('p', 'ranked-big', 'Beat ' + formatScore(game.score)),
                  element('p', 'ranked-hint', game.name + ' scored ' + formatScore(game.score) + ' on this board. Same board, your turn.'));
      const play = element('button', '', 'Play');
      play.addEventListener('click', () => {
        card.remove();
        resolve();
      });
      card.appendChild(play);
      document.body.appendChild(card);
    });
  }

  function watchControls(game) {
    const bar = element('div', 'ranked-watch');
    keepTouches(bar);
    let speed = 1;
    const pause = element('button', '', 'Pause');
    const fast = element('button', '', '2×');
    const back = element('button', '', 'Board');
    const setSpeed = (value) => {
      speed = value;
      Module._qe_app_set_speed(value);
      pause.textContent = value === 0 ? 'Play' : 'Pause';
      fast.classList.toggle('ranked-on', value === 2);
    };
    pause.addEventListener('click', () => setSpeed(speed === 0 ? 1 : 0));
    fast.addEventListener('click', () => setSpeed(speed === 2 ? 1 : 2));
    back.addEventListener('click', () => {
      const url = new URL(location.origin + location.pathname);
      if (state.server !== location.origin && state.server !== null) {
        url.searchParams.set('server', state.server);
      }
      url.hash = 'board=' + (game.board || '');
      location.assign(url.toString());
    });
    bar.append(element('span', 'ranked-hint', 'Watching ' + game.name + ' · ' + formatScore(game.score)), pause, fast, back);
    document.body.appendChild(bar);
  }

  // --- what page.js calls ------------------------------------------------------------------

  // Takes this script's parameters out of the URL's: a map of the ones given.
  function readParameters(search) {
    const given = {};
    for (const [name, value] of new URLSearchParams(search)) {
      if (PARAMETERS.includes(name)) {
        given[name] = value;
      }
    }
    return given;
  }

  // Before the game starts: the server, and the options for a ranked start. May wait for the
  // challenge card's Play. Throws an Error with one line for a bad parameter.
  async function beforeStart(args) {
    const given = readParameters(location.search);
    const needed = ['daily', 'challenge', 'watch'].some((k) => given[k] !== undefined);
    await findServer(given.server !== undefined ? given.server : null, needed);
    if (given.name !== undefined) {
      const name = given.name.trim();
      if (!NAME.test(name)) {
        throw new Error("name: expected 1-20 letters, digits, spaces, '-', '_' or '.', got '" + given.name + "'");
      }
      state.name = name;
    }
    const kinds = ['daily', 'challenge', 'watch'].filter((k) => given[k] !== undefined);
    if (kinds.length > 1) {
      throw new Error(kinds.join(' and ') + ': one ranked game at a time');
    }
    if (given.daily !== undefined) {
      const date = given.daily === 'today' ? todayUtc() : given.daily;
      if (!realDate(date)) {
        throw new Error("daily: expected YYYY-MM-DD (a real date) or today, got '" + given.daily + "'");
      }
      state.board = 'daily/' + date;
      args.push('--scene=daily:' + date);
    } else if (given.challenge !== undefined || given.watch !== undefined) {
      const id = given.challenge !== undefined ? given.challenge : given.watch;
      const what = given.challenge !== undefined ? 'challenge' : 'watch';
      if (!ID.test(id)) {
        throw new Error(what + ": expected a game id of 1-32 letters and digits, got '" + id + "'");
      }
      if (state.server === null) {
        throw new Error(what + ': needs the score server (server=URL)');
      }
      let game;
      try {
        game = await fetchGame(id);
      } catch (error) {
        throw new Error(what + ': cannot fetch the game ' + id + ' (' + error.message + ')');
      }
      if (what === 'challenge') {
        state.challenge = game;
        state.board = 'challenge/' + id;
        await challengeCard(game);
        args.push('--scene=challenge:' + id, '--seeds=' + game.seeds[0] + ',' + game.seeds[1]);
      } else {
        let replay;
        try {
          replay = await request('GET', '/api/games/' + id + '/replay', { text: true });
        } catch (error) {
          throw new Error('watch: cannot fetch the replay of ' + id + ' (' + error.message + ')');
        }
        Module.FS.mkdirTree('/watched');
        Module.FS.writeFile('/watched/' + id + '.txt', replay);
        args.push('--replay=/watched/' + id + '.txt');
        state.watching = game;
      }
    }
    return args;
  }

  // Once the game runs: the end screen's line, the watch controls, a board asked for in the
  // address (back from watching), the games still waiting to be sent.
  function afterStart() {
    document.body.appendChild(status.box);
    if (state.watching) {
      watchControls(state.watching);
    }
    const asked = /^#board=(.+)$/.exec(location.hash);
    if (asked && state.server !== null) {
      panel.open(decodeURIComponent(asked[1]));
    }
    window.addEventListener('online', () => send());
    if (queue().length > 0 && state.server !== null) {
      send();
    }
  }

  // The game's host calls: scene switches and the leaderboard button.
  function onHost(method) {
    if (method === 'enterGame' || method === 'enterMenu') {
      status.hide();
      panel.close();
    }
    if (method === 'showHighScore') {
      panel.open(state.board);
    }
  }

  window.quintavoRanked = {
    PARAMETERS,
    beforeStart,
    afterStart,
    onRankedGame,
    onHost,
    offersBoards: () => state.server !== null,
    // For tests and tools: the waiting games and the last verdict.
    queue,
    last: () => state.last,
    send,
  };
})();
