// The page's half of the dialog manager's DOM backend (dom_backend.cpp is the other): a DOM
// window for each dialog and an element for each control, painted from the core's state as the
// core sends it, and the page's input handed back to the core as raw keys, clicks and menu
// choices. Hit testing, focus, keys and modal state are the core's; this file decides only what
// the platform's window system would: the font's metrics, the scroll bar's width, when two
// clicks make a double click, where the windows stand on the page, and the keys of an open menu.
//
// The program's WebAssembly is Asyncify'd: its modal loop calls web.next_event, which puts the
// wasm stack aside until the next input arrives, then takes it up again with that input.
/* exported WebDialogs */
'use strict';

const ASYNCIFY_NORMAL = 0;
const ASYNCIFY_UNWINDING = 1;
const ASYNCIFY_REWINDING = 2;

const SCROLL_BAR_WIDTH = 16;
const DOUBLE_CLICK_MS = 500;
const DOUBLE_CLICK_DISTANCE = 4;
const BEEP_SECONDS = 0.08;
// The least size of a control a finger is to hit (WCAG's target size), where the pointer is
// a finger: the window is scaled up until its smallest target has it.
const TOUCH_TARGET = 24;
// How far, in the page's pixels, a finger may stray in a tap; further, it swipes.
const TOUCH_SLOP = 8;
const coarsePointer = matchMedia('(pointer: coarse)');
// The dialog font where the system has it, else a close sans-serif, as the desktop build does.
const FONT_FAMILIES = '"Liberation Sans", Arial, Helvetica, sans-serif';

// Letters and digits are their upper-case ASCII codes as virtual keys.
const VK_V = 'V'.charCodeAt(0);

// A text as the core shows it, as elements: the character at `underlined` (the mnemonic, as the
// core found it; -1 or past the end for none) underlined.
function mnemonicNodes(text, underlined) {
  if (!(underlined >= 0 && underlined < text.length)) return [document.createTextNode(text)];
  const u = document.createElement('u');
  u.textContent = text[underlined];
  return [document.createTextNode(text.slice(0, underlined)), u,
    document.createTextNode(text.slice(underlined + 1))];
}

// The key that chooses a menu item or popup ({text, underlined}), upper case; '' for none.
function mnemonicKey(item) {
  return item.text !== null && item.underlined >= 0 ? item.text[item.underlined].toUpperCase() : '';
}

// Marks `row` (or nothing, for undefined) as the menu's highlighted item for assistive
// technology: the menu keeps the page's focus and names the item it stands on.
function highlightIn(menu, row) {
  if (!menu) return;
  if (row && row.id) menu.setAttribute('aria-activedescendant', row.id);
  else menu.removeAttribute('aria-activedescendant');
}

function element(tag, className, attributes = {}) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  return e;
}

// How far an arrow key moves a window in the system menu's Move.
const MOVE_STEP = 8;

/// A popup menu as the platform's menu loop shows it, the one home of every popup here (the
/// menu bar's, the entry's, the system menu): a row for each of `items` ({text, underlined,
/// enabled}; text null for a separator, `\b` or a tab in it puts the rest flush right), the
/// highlighted item named to assistive technology, and the keys of an open popup.
/// `choose(item)` when an enabled item is chosen.
class PopupMenu {
  constructor(items, label, idPrefix, choose) {
    this.items = items;
    this.choose = choose;
    this.item = -1;
    this.element = element('div', 'menu', {role: 'menu', 'aria-label': label, tabindex: '-1'});
    this.rows = items.map((item, i) => {
      if (item.text === null) {
        const line = element('div', 'separator', {role: 'separator'});
        this.element.append(line);
        return line;
      }
      const [name, hint] = item.text.split(/[\b\t]/);
      const row = element('div', 'menu-item', {role: 'menuitem', id: `${idPrefix}-${i}`,
        'aria-disabled': String(!item.enabled)});
      row.classList.toggle('disabled', !item.enabled);
      const label = element('span', 'menu-text');
      label.append(...mnemonicNodes(name, item.underlined));
      row.append(label);
      if (hint !== undefined) {
        const right = element('span', 'menu-hint');
        right.textContent = hint;
        row.append(right);
      }
      row.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        event.stopPropagation();
      });
      row.addEventListener('pointerup', () => this.chooseItem(i));
      row.addEventListener('pointerenter', () => this.highlight(i));
      this.element.append(row);
      return row;
    });
  }

  highlight(i) {
    this.item = i;
    this.rows.forEach((row, j) => row.classList.toggle('highlight', j === i));
    highlightIn(this.element, this.rows[i]);
  }

  chooseItem(i) {
    const item = this.items[i];
    if (item && item.text !== null && item.enabled) this.choose(item);
  }

  /// Highlights the next item (`direction` 1) or the one before (-1), a greyed one too, round
  /// the ends; from none, the first or the last.
  step(direction) {
    const count = this.items.length;
    const from = this.item < 0 ? (direction > 0 ? -1 : count) : this.item;
    for (let n = 1; n <= count; n++) {
      const i = ((from + direction * n) % count + count) % count;
      if (this.items[i].text !== null) return this.highlight(i);
    }
  }

  /// A key in the open popup: the arrows, Home and End move the highlight, Enter or an item's
  /// letter chooses it (a greyed item's letter only highlights it). Returns whether the key
  /// was the popup's; Enter with nothing highlighted is not.
  key(key) {
    if (key === 'ArrowDown') this.step(1);
    else if (key === 'ArrowUp') this.step(-1);
    else if (key === 'Home') { this.item = -1; this.step(1); }
    else if (key === 'End') { this.item = -1; this.step(-1); }
    else if (key === 'Enter') {
      if (this.item < 0) return false;
      this.chooseItem(this.item);
    } else if ([...key].length === 1) {
      const i = this.items.findIndex((item) => mnemonicKey(item) === key.toUpperCase());
      if (i >= 0 && this.items[i].enabled) this.chooseItem(i);
      else if (i >= 0) this.highlight(i);
    }
    return true;
  }
}

class WebDialogs {
  /// Runs the program's WebAssembly in `desktop`, its windows showing `iconUrl` for the
  /// program's icon; `onEnded(status)` when WinMain has returned, `onEnded(null, error)` where
  /// the program failed. `onLineInserted(id, index, text)`, where set, hears of each line
  /// inserted into a list box (its control identifier, the line's index, its text) and may
  /// return the line's name for assistive technology in place of its text, which stays as painted.
  constructor(desktop, iconUrl, onEnded) {
    this.desktop = desktop;
    this.iconUrl = iconUrl;
    this.onEnded = onEnded;
    this.stage = element('div', 'stage');
    desktop.append(this.stage);
    this.canvas = document.createElement('canvas').getContext('2d');
    this.font = `11px ${FONT_FAMILIES}`;
    this.clipboard = '';  // what the program copied, or the last paste brought
    // Whether the system clipboard may be read (the async Clipboard API): 'granted' or
    // 'prompt' lets the menu offer Paste and read it when chosen; 'denied' or no API leaves
    // the program's own clipboard.
    this.clipboardRead = navigator.clipboard && navigator.clipboard.readText ? 'prompt' : 'denied';
    if (this.clipboardRead !== 'denied' && navigator.permissions) {
      navigator.permissions.query({name: 'clipboard-read'}).then((status) => {
        this.clipboardRead = status.state;
        status.addEventListener('change', () => {
          this.clipboardRead = status.state;
        });
      }).catch(() => {});
    }
    this.held = false;  // input waits in the queue while a paste reads the clipboard
    this.decoder = new TextDecoder();
    this.encoder = new TextEncoder();
    this.queue = [];
    this.waiting = false;
    this.running = false;
    this.used = false;
    this.scale = 1;
    this.timers = new Map();  // a dialog's handle: its timer
    this.listenToKeys();
    for (const type of ['focus', 'blur']) addEventListener(type, () => this.paintCarets());
    new ResizeObserver(() => this.layout()).observe(desktop);
    coarsePointer.addEventListener('change', () => this.layout());
  }

  /// Starts the program afresh from its compiled module.
  async start(module) {
    this.windows = new Map();
    this.controls = new Map();
    this.order = [];  // shown windows, the active last
    this.mouseHolder = 0;  // the control that holds the mouse, as the core says
    this.menu = null;  // the menu bar's menu mode
    this.popup = null;  // the entry's menu or the system menu, while open
    this.systemMenuOf = null;  // the window whose closed system menu menu mode stays on
    this.moving = null;  // the system menu's Move, while the keys move a window
    this.held = false;
    this.stopTimers();
    this.stage.replaceChildren();
    this.exports = (await WebAssembly.instantiate(module, this.imports())).exports;
    if (this.exports._initialize) this.exports._initialize();
    // The numbers of the core's input, keys, controls and styles, from the headers that define
    // them: {event, eventField, eventText, modifier, button, kind, style, time, menu, key,
    // functionKey}.
    this.core = JSON.parse(this.cString(this.exports.web_page_constants()));
    this.stage.style.setProperty('--blink', `${2 * this.core.time.caretBlink}ms`);
    // The popup menus laid out by the core's measures, as the desktop's are (the style sheet).
    for (const [name, value] of Object.entries(this.core.menu)) {
      this.stage.style.setProperty(`--menu-${name}`, `${value}px`);
    }
    this.kindNames = new Map(Object.entries(this.core.kind).map(([name, value]) => [value, name]));
    this.asyncifyData = this.exports.web_asyncify_data();
    this.running = true;
    this.run();
  }

  // ---- Asyncify ----

  run() {
    let status;
    try {
      status = this.exports.web_main();
    } catch (error) {
      // A fault in the program (a trap) ends it as a crash would; the page can start it again.
      this.running = false;
      this.waiting = false;
      this.queue = [];
      this.stopTimers();
      this.closeMenus();
      this.stage.replaceChildren();
      this.onEnded(null, error);
      return;
    }
    if (this.exports.asyncify_get_state() === ASYNCIFY_UNWINDING) {
      this.exports.asyncify_stop_unwind();
      this.waiting = true;
      if (this.queue.length > 0 && !this.held) this.deliver(this.queue.shift());
      return;
    }
    this.running = false;
    this.waiting = false;
    this.queue = [];
    this.stopTimers();
    this.closeMenus();
    this.onEnded(status);
  }

  nextEvent(pointer) {
    if (this.exports.asyncify_get_state() === ASYNCIFY_REWINDING) {
      this.exports.asyncify_stop_rewind();
      this.writeEvent(pointer, this.current);
      return;
    }
    this.exports.web_asyncify_data();
    this.exports.asyncify_start_unwind(this.asyncifyData);
  }

  /// Hands one input to the core; returns whether the core used it. Input that comes while the
  /// core is busy (an element's focus event, say) or while input is held waits for its turn.
  deliver(event) {
    if (!this.running) return false;
    if (!this.waiting || this.held) {
      this.queue.push(event);
      return false;
    }
    this.waiting = false;
    this.current = event;
    this.used = false;
    this.exports.asyncify_start_rewind(this.asyncifyData);
    this.run();
    return this.used;
  }

  /// Holds later input back until `pending` gives the input to hand over first (or null for
  /// none), so that what follows it keeps its order.
  holdUntil(pending) {
    this.held = true;
    pending.then((event) => {
      this.held = false;
      if (event) this.queue.unshift(event);
      if (this.waiting && this.queue.length > 0) this.deliver(this.queue.shift());
    });
  }

  writeEvent(pointer, event) {
    const fields = new DataView(this.exports.memory.buffer, pointer);
    for (const [name, offset] of Object.entries(this.core.eventField)) {
      fields.setInt32(offset, Number(event[name] || 0), true);
    }
    const room = this.core.eventText.room;
    const text = new Uint8Array(this.exports.memory.buffer, pointer + this.core.eventText.offset, room + 1);
    const {written} = this.encoder.encodeInto(event.text || '', text.subarray(0, room));
    text[written] = 0;
  }

  virtualKey(event) {
    const code = /^(?:Key([A-Z])|Digit([0-9])|Numpad([0-9]))$/.exec(event.code);
    if (code) return (code[1] || code[2] || code[3]).charCodeAt(0);
    const f = /^F([0-9]+)$/.exec(event.key);
    if (f) return this.core.functionKey.F1 + Number(f[1]) - 1;
    return this.core.key[event.key] || 0;
  }

  modifiersOf(event) {
    const held = this.core.modifier;
    return (event.shiftKey ? held.shift : 0) | (event.ctrlKey ? held.control : 0) |
      (event.altKey ? held.alt : 0);
  }

  /// Whether `event`'s key is the window's close command (Alt+F4), which closes an open menu
  /// and the window with it; the core's rule, asked while a menu keeps the key from the core.
  closesWindow(event) {
    return this.exports.web_window_key(this.virtualKey(event), this.modifiersOf(event)) ===
      this.core.windowKey.close;
  }

  // The core's mouse button for a browser's (0 main, 1 middle, 2 secondary).
  buttonOf(event) {
    const button = this.core.button;
    return event.button === 2 ? button.right : event.button === 1 ? button.middle : button.left;
  }

  // ---- What the core calls ----

  string(pointer, length) {
    return this.decoder.decode(new Uint8Array(this.exports.memory.buffer, pointer, length));
  }

  cString(pointer) {
    const bytes = new Uint8Array(this.exports.memory.buffer, pointer);
    return this.decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
  }

  imports() {
    const web = {
      font_metrics: (family, pointSize, metrics) => {
        const size = Math.round(pointSize * 96 / 72);
        this.font = `${size}px "${this.cString(family)}", ${FONT_FAMILIES}`;
        this.stage.style.font = this.font;
        this.canvas.font = this.font;
        // The average width as the platform takes it: over the 52 letters, rounded.
        const letters = Math.round(this.canvas.measureText(
            'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz').width);
        const m = this.canvas.measureText('Xg');
        const height = Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
        this.fontHeight = height;
        const average = Math.trunc((Math.trunc(letters / 26) + 1) / 2);
        this.stage.style.setProperty('--font-height', `${height}px`);
        this.stage.style.setProperty('--average-width', `${average}px`);
        new Int32Array(this.exports.memory.buffer, metrics, 2).set([average, height]);
      },
      text_width: (text, length) => Math.round(this.canvas.measureText(this.string(text, length)).width),
      scroll_bar_width: () => SCROLL_BAR_WIDTH,
      clipboard_text: (text, capacity) => {
        const bytes = this.encoder.encode(this.clipboard);
        if (capacity > 0) new Uint8Array(this.exports.memory.buffer, text, capacity).set(bytes.subarray(0, capacity));
        return bytes.length;
      },
      set_clipboard_text: (text, length) => {
        this.clipboard = this.string(text, length);
        if (navigator.clipboard) navigator.clipboard.writeText(this.clipboard).catch(() => {});
      },
      dialog_create: (dialog, owner, title, titleLength, width, height, style) =>
        this.createWindow(dialog, owner, this.string(title, titleLength), width, height, style),
      menu_popup: (dialog, text, length, underlined) =>
        this.addPopup(this.windows.get(dialog), this.string(text, length), underlined),
      menu_item: (dialog, text, length, underlined, id) => {
        const popup = this.windows.get(dialog).popups.at(-1);
        popup.items.push({text: length > 0 ? this.string(text, length) : null, underlined, id});
      },
      system_menu_item: (dialog, text, length, underlined, command, enabled, enabledMinimized) =>
        this.windows.get(dialog).systemMenu.push({text: length > 0 ? this.string(text, length) : null,
          underlined, command, enabledIn: [enabled, enabledMinimized]}),
      control_create: (dialog, control, kind, id, left, top, width, height, name, nameLength, style) =>
        this.createControl(this.windows.get(dialog), control, this.kindNames.get(kind), id,
            {left, top, width, height}, this.string(name, nameLength), style),
      dialog_destroy: (dialog) => this.destroyWindow(dialog),
      dialog_show: (dialog, shown) => this.showWindow(dialog, shown !== 0),
      dialog_activate: (dialog) => this.flash(this.windows.get(dialog)),
      dialog_enabled: (dialog, enabled) => {
        const w = this.windows.get(dialog);
        w.element.classList.toggle('disabled', enabled === 0);
        // A disabled owner stays readable to assistive technology, as the platform's does, its
        // controls said disabled; the modal window over it keeps the keys and the clicks.
        w.disabled = enabled === 0;
        for (const c of this.controls.values()) if (c.window === w) this.sayEnabled(c);
        for (const p of w.popups) p.element.setAttribute('aria-disabled', String(w.disabled));
        if (enabled !== 0 && this.order.at(-1) === w) this.restoreFocus();
      },
      control_state: (control, enabled, focused, defaultBorder, pushed, text, length, underlined) =>
        this.paintControl(this.controls.get(control), {enabled, focused, defaultBorder, pushed, underlined},
            this.string(text, length)),
      edit_state: (control, start, end, caret, scrollX, margin, limit) => {
        const c = this.controls.get(control);
        c.limit = limit;
        c.element.style.padding = `0 ${margin}px`;
        this.paintEdit(c, start, end, caret, scrollX);
      },
      list_state: (control, count, top, visible, selected, caretIndex, itemHeight, bar, thumbTop, thumbHeight) =>
        this.paintList(this.controls.get(control), {count, top, visible, selected, caretIndex,
          itemHeight, bar, thumbTop, thumbHeight}),
      list_line: (control, index, text, length) => {
        const c = this.controls.get(control);
        const line = c.lines[index - c.top];
        if (!line) return;
        line.textContent = this.string(text, length);
        this.nameLine(c, line, index);
      },
      list_inserted: (control, index, text, length) => {
        const c = this.controls.get(control);
        c.names.splice(index, 0, this.onLineInserted?.(c.id, index, this.string(text, length)));
        c.lines.forEach((line, i) => this.nameLine(c, line, c.top + i));
      },
      focus: (dialog, control) => {
        const target = control ? this.controls.get(control) : null;
        (target ? target.focusElement : this.windows.get(dialog).element).focus({preventScroll: true});
      },
      menu_mode: (dialog, popup) => this.openMenu(this.windows.get(dialog), popup, true),
      context_menu_item: (control, text, length, underlined, command, enabled) => {
        const c = this.controls.get(control);
        c.contextItems = c.contextItems || [];
        c.contextItems.push({text: length > 0 ? this.string(text, length) : null, underlined, id: command,
          enabled});
      },
      context_menu_show: (control, x, y) => this.showContextMenu(this.controls.get(control), x, y),
      system_menu_show: (dialog) => this.showSystemMenu(this.windows.get(dialog)),
      beep: () => this.beep(),
      mouse_holder: (control) => {
        if (control === this.mouseHolder) return;
        this.controls.get(this.mouseHolder)?.element.removeAttribute('data-holds-mouse');
        this.mouseHolder = control;
        this.controls.get(control)?.element.setAttribute('data-holds-mouse', '');
      },
      timer_start: (dialog, ms) => {
        this.stopTimer(dialog);
        const tick = {type: this.core.event.timer, dialog};
        // A busy core gets one tick, not a backlog.
        this.timers.set(dialog, setInterval(() => this.queue.includes(tick) || this.deliver(tick), ms));
      },
      timer_stop: (dialog) => this.stopTimer(dialog),
      next_event: (pointer) => this.nextEvent(pointer),
      event_done: (used) => {
        this.used = used !== 0;
      },
    };
    return {
      web,
      wasi_snapshot_preview1: {
        fd_write: () => 0,
        proc_exit: (status) => {
          throw new Error(`the program ended with status ${status}`);
        },
      },
      env: {emscripten_notify_memory_growth: () => {}},
    };
  }

  stopTimer(dialog) {
    clearInterval(this.timers.get(dialog));
    this.timers.delete(dialog);
  }

  stopTimers() {
    for (const dialog of [...this.timers.keys()]) this.stopTimer(dialog);
  }

  // The platform's warning sound, for input turned away: a short tone.
  beep() {
    try {
      this.audio = this.audio || new AudioContext();
      const tone = this.audio.createOscillator();
      const volume = this.audio.createGain();
      tone.frequency.value = 880;
      volume.gain.value = 0.1;
      tone.connect(volume).connect(this.audio.destination);
      tone.start();
      tone.stop(this.audio.currentTime + BEEP_SECONDS);
    } catch {
      // A page without sound stays silent.
    }
  }

  // ---- Windows ----

  createWindow(handle, owner, title, width, height, style) {
    const win = element('div', 'window', {role: 'dialog', 'aria-label': title, tabindex: '-1'});
    if (owner) win.setAttribute('aria-modal', 'true');
    const caption = element('div', 'caption');
    const titleText = element('span', 'title');
    titleText.textContent = title;
    caption.append(titleText);
    if (style & this.core.style.WS_MINIMIZEBOX) {
      // A page has no task bar to put the window on: minimized, it shrinks to its caption,
      // and the same box restores it.
      const minimize = element('button', 'caption-button minimize',
          {type: 'button', tabindex: '-1', 'aria-label': 'Minimize'});
      minimize.addEventListener('click', () => this.minimize(this.windows.get(handle), !win.classList.contains('minimized')));
      caption.append(minimize);
    }
    if (style & this.core.style.WS_SYSMENU) {
      const close = element('button', 'caption-button close', {type: 'button', tabindex: '-1', 'aria-label': 'Close'});
      close.addEventListener('click', () => this.deliver({type: this.core.event.close, dialog: handle}));
      caption.append(close);
    }
    const menuBar = element('div', 'menubar', {role: 'menubar', 'aria-label': title});
    menuBar.hidden = true;
    const client = element('div', 'client');
    client.style.width = `${width}px`;
    client.style.height = `${height}px`;
    win.append(caption, menuBar, client);
    win.hidden = true;
    // A press on the frame, the caption or its boxes leaves the page's focus where it is, as
    // the platform's caret stays in the entry while its window is dragged or minimized.
    win.addEventListener('pointerdown', (event) => event.preventDefault());
    // The middle button pastes nothing: the browser's paste of its selection is not the platform's.
    win.addEventListener('pointerup', (event) => {
      if (event.button === 1) event.preventDefault();
    });
    const w = {handle, owner, style, element: win, caption, menuBar, client, popups: [], systemMenu: [], width,
      height, offset: {x: 0, y: 0}};
    this.windows.set(handle, w);
    this.listenToMouse(w);
    if (owner) {
      w.layer = element('div', 'modal-layer');
      w.layer.hidden = true;
      w.layer.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        this.deliver({type: this.core.event.mouseDown, dialog: owner, x: -1, y: -1});
      });
      this.stage.append(w.layer);
    }
    this.stage.append(win);
  }

  destroyWindow(handle) {
    const w = this.windows.get(handle);
    if (!w) return;
    this.stopTimer(handle);
    if (this.menu && this.menu.window === w) this.closeMenu(false);
    if (this.popup && this.popup.window === w) this.closePopup();
    if (this.systemMenuOf === w) this.leaveSystemMenu();
    if (this.moving && this.moving.window === w) this.moving = null;
    w.element.remove();
    if (w.layer) w.layer.remove();
    for (const [key, control] of this.controls) {
      if (control.window === w) this.controls.delete(key);
    }
    this.windows.delete(handle);
    this.order = this.order.filter((x) => x !== w);
  }

  showWindow(handle, shown) {
    const w = this.windows.get(handle);
    w.element.hidden = !shown;
    if (w.layer) w.layer.hidden = !shown;
    this.order = this.order.filter((x) => x !== w);
    if (shown) this.order.push(w);
    this.layout();
  }

  minimize(w, minimized) {
    w.element.classList.toggle('minimized', minimized);
    const box = w.caption.querySelector('.minimize');
    box.setAttribute('aria-label', minimized ? 'Restore' : 'Minimize');
    this.layout();
    if (!minimized) this.restoreFocus();
  }

  flash(w) {
    w.element.classList.remove('flash');
    void w.element.offsetWidth;
    w.element.classList.add('flash');
  }

  /// Each window centred in the page's desktop, as DS_CENTER centres it on the screen; on a
  /// narrow screen the whole stage is scaled to fit its width. On a touch screen it is scaled
  /// up to where its smallest target, a list's line too, is TOUCH_TARGET pixels, as far as the
  /// width allows (the layout stays the dialog's own). A phone too narrow for that gets the
  /// window fitted to its width, the targets a little smaller: the whole window in sight at
  /// once, rather than a page to pan sideways to reach Decode! and the close box.
  layout() {
    if (!this.order || this.order.length === 0) return;
    const available = this.desktop.clientWidth;
    const widest = Math.max(...this.order.map((w) => w.element.offsetWidth));
    const narrow = available < 600;
    const fits = (available - 16) / widest;
    this.scale = narrow ? Math.min(3, fits) : 1;
    if (coarsePointer.matches) {
      const [controls, lines] = this.smallestTargets();
      this.scale = Math.max(this.scale, Math.min(TOUCH_TARGET / Math.min(controls, lines), fits));
    }
    this.stage.style.transform = `scale(${this.scale})`;
    const width = available / this.scale;
    const height = Math.max(this.desktop.clientHeight / this.scale, ...this.order.map((w) => w.element.offsetHeight + 16));
    this.stage.style.width = `${width}px`;
    this.stage.style.height = `${height}px`;
    this.desktop.style.minHeight = `${height * this.scale}px`;
    const main = this.order[0];
    for (const w of this.order) {
      const left = Math.max(0, (width - w.element.offsetWidth) / 2);
      // A phone's window stands at the top, above its keyboard.
      const top = narrow ? 8 + (main.element.offsetHeight - w.element.offsetHeight) / 2 :
        Math.max(8, (height - w.element.offsetHeight) / 2);
      w.element.style.left = `${left + w.offset.x}px`;
      w.element.style.top = `${Math.max(0, top) + w.offset.y}px`;
    }
  }

  /// The least width or height, unscaled, of what a person presses in the shown windows: of
  /// the controls and the window's boxes, and of a list's lines.
  smallestTargets() {
    let controls = TOUCH_TARGET;
    let lines = TOUCH_TARGET;
    for (const w of this.order) {
      for (const e of w.element.querySelectorAll('.caption-button, .menubar-item, .button, .edit')) {
        if (e.offsetWidth > 0) controls = Math.min(controls, e.offsetWidth, e.offsetHeight);
      }
    }
    for (const c of this.controls.values()) {
      if (c.kind !== 'listbox' || !this.order.includes(c.window) || !c.itemHeight) continue;
      // The scroll bar counts before it shows: it comes with the lines.
      controls = Math.min(controls, SCROLL_BAR_WIDTH);
      lines = Math.min(lines, c.itemHeight);
    }
    return [controls, lines];
  }

  // ---- Controls ----

  createControl(w, handle, kind, id, r, name, style) {
    let e;
    const c = {window: w, kind, id, handle};
    switch (kind) {
      case 'button':
        e = element('div', 'button', {role: 'button', tabindex: '-1'});
        // A click that no pointer made (element.click(), as voice control, switch access and
        // screen readers press a button: its detail counts no press) is a click at the
        // button's centre; a pointer's click has been the core's since its press.
        e.addEventListener('click', (event) => {
          if (event.detail === 0) this.clickAtCentre(w, r);
        });
        break;
      case 'edit':
        e = element('input', 'edit', {type: 'text', autocomplete: 'off', autocapitalize: 'characters',
          spellcheck: 'false', 'aria-label': name, enterkeyhint: 'go'});
        e.addEventListener('beforeinput', (event) => this.typed(event, c));
        e.addEventListener('input', (event) => {
          if (!event.isComposing) this.paintControl(c, c.state, c.text);
        });
        // A keyboard that composes a word shows it growing in the entry; the word goes to the
        // program once, when the keyboard commits it.
        e.addEventListener('compositionend', (event) => {
          for (const character of event.data || '') this.deliver({type: this.core.event.keyDown, text: character});
          this.paintControl(c, c.state, c.text);
          if (c.editState) this.paintEdit(c, ...c.editState);
        });
        for (const type of ['focus', 'blur']) e.addEventListener(type, () => this.paintCaret(c));
        // A phone's keyboard goes with the page's focus.
        e.addEventListener('blur', () => {
          c.keyboardUp = false;
        });
        // The platform's caret, which blinks at its time; the browser's own is not shown.
        c.caret = element('div', 'edit-caret', {'aria-hidden': 'true'});
        break;
      case 'listbox':
        e = element('div', 'listbox', {role: 'listbox', tabindex: '-1', 'aria-label': name});
        c.linesBox = element('div', 'lines');
        c.bar = element('div', 'scrollbar', {'aria-hidden': 'true'});
        c.thumb = element('div', 'thumb');
        c.bar.append(element('div', 'arrow up'), c.thumb, element('div', 'arrow down'));
        e.append(c.linesBox, c.bar);
        c.lines = [];
        c.names = [];  // each line's name from onLineInserted, in the list's order
        break;
      case 'icon':
        e = element('img', 'icon', {src: this.iconUrl, alt: name, width: '32', height: '32'});
        break;
      case 'etched':
        // Only painted: it lies over the entry and the buttons, and must not take their clicks.
        e = element('div', 'etched', {'aria-hidden': 'true'});
        break;
      default:
        e = element('div', 'text');
    }
    if (style & this.core.style.WS_BORDER) e.classList.add('border');
    e.style.left = `${r.left}px`;
    e.style.top = `${r.top}px`;
    if (kind !== 'icon') {
      e.style.width = `${r.width}px`;
      e.style.height = `${r.height}px`;
    }
    e.dataset.id = id;
    c.element = e;
    c.focusElement = e;
    c.rect = r;
    this.controls.set(handle, c);
    w.client.append(e);
    if (c.caret) w.client.append(c.caret);
  }

  paintControl(c, state, text) {
    if (!c) return;
    c.state = state;
    c.text = text;
    const e = c.element;
    e.classList.toggle('disabled', !state.enabled);
    e.classList.toggle('focused', !!state.focused);
    switch (c.kind) {
      case 'button':
        e.classList.toggle('default', !!state.defaultBorder);
        e.classList.toggle('pushed', !!state.pushed);
        e.replaceChildren(...mnemonicNodes(text, state.underlined));
        break;
      case 'edit':
        e.disabled = !state.enabled;
        if (e.value !== text) e.value = text;
        this.paintCaret(c);
        break;
      case 'text':
        e.replaceChildren(...mnemonicNodes(text, state.underlined));
        break;
      default:
        break;
    }
    this.sayEnabled(c);
  }

  // Tells assistive technology whether the control takes input: not while it or its window
  // is disabled.
  sayEnabled(c) {
    if (!c.state || !['button', 'edit', 'listbox'].includes(c.kind)) return;
    c.element.setAttribute('aria-disabled', String(!c.state.enabled || !!c.window.disabled));
  }

  /// Puts `text` in place of the text of the active window's entry, from wherever the window's
  /// focus is, as a person would: an open menu closed (as a press outside it closes it), a
  /// click in the entry, its text selected from its end (End, Shift+Home) and typed over. Only
  /// what the entry holds is typed: each character past its limit would be turned away with a
  /// beep, one by one, and a long text would hold the page for as long. Returns false, and
  /// types nothing, where the active window has no entry that takes text (the About box).
  typeIntoEntry(text) {
    const w = this.order.at(-1);
    const c = [...this.controls.values()].find((control) => control.window === w && control.kind === 'edit');
    if (!c?.state?.enabled) return false;
    if (this.menu) this.closeMenu(true);
    this.closePopup();
    this.leaveSystemMenu();
    this.moving = null;
    if (w.element.classList.contains('minimized')) this.minimize(w, false);
    this.clickAtCentre(w, c.rect);
    this.pressKey(this.core.key.End);
    this.pressKey(this.core.key.Home, this.core.modifier.shift);
    let room = c.limit ?? Infinity;
    for (const character of text) {
      if (room-- <= 0) break;
      this.deliver({type: this.core.event.keyDown, text: character});
    }
    return true;
  }

  /// Presses and releases `key` (a virtual-key code) with `modifiers` held, for the program.
  pressKey(key, modifiers = 0) {
    this.deliver({type: this.core.event.keyDown, key, modifiers});
    this.deliver({type: this.core.event.keyUp, key, modifiers});
  }

  paintEdit(c, start, end, caret, scrollX) {
    c.editState = [start, end, caret, scrollX];
    const e = c.element;
    if (document.activeElement === e || c.state.focused) {
      e.setSelectionRange(start, end, caret === start && start !== end ? 'backward' : 'forward');
    }
    // The text is drawn from the core's first shown character. The input's own scroll cannot
    // show it: the browser stops it where the text's end meets the padding, and the core's
    // whole-character scroll goes past that. Shifted by its indent instead, the input is kept
    // from scrolling itself after the selection set above.
    e.style.textIndent = `${-scrollX}px`;
    e.scrollLeft = 0;
    this.paintCaret(c);
  }

  /// Shows the entry's caret, from the start of its blink, where the core has it, while the
  /// entry has the focus of an active page and holds no selection.
  paintCaret(c) {
    const e = c.element;
    const [start, end, caret, scrollX] = c.editState || [];
    c.caret.hidden = start !== end || !c.state || !c.state.enabled ||
      document.activeElement !== e || !document.hasFocus();
    if (c.caret.hidden) return;
    // Where the text starts, inside the border and the padding: the style sheet's, fixed once
    // the entry is shown (it is, while it has the focus).
    c.textLeft ??= e.clientLeft + parseFloat(getComputedStyle(e).paddingLeft);
    const x = c.textLeft + this.canvas.measureText(e.value.slice(0, caret)).width - scrollX;
    Object.assign(c.caret.style, {left: `${c.rect.left + Math.round(x)}px`, height: `${this.fontHeight}px`,
      top: `${c.rect.top + e.clientTop + Math.floor((e.clientHeight - this.fontHeight) / 2)}px`});
    for (const a of c.caret.getAnimations()) a.currentTime = 0;
  }

  paintCarets() {
    for (const c of this.controls.values()) if (c.caret) this.paintCaret(c);
  }

  paintList(c, s) {
    c.top = s.top;
    c.itemHeight = s.itemHeight;
    c.lines = [];
    const rows = [];
    for (let i = s.top; i < s.count && i < s.top + s.visible; i++) {
      const row = element('div', 'line', {role: 'option', 'aria-selected': String(i === s.selected),
        'aria-posinset': String(i + 1), 'aria-setsize': String(s.count), id: `line-${c.handle}-${i}`});
      row.style.height = `${s.itemHeight}px`;
      if (i === s.selected) row.classList.add('selected');
      if (i === s.caretIndex && c.state.focused) row.classList.add('caret');
      c.lines.push(row);
      rows.push(row);
    }
    c.linesBox.replaceChildren(...rows);
    if (s.selected >= s.top && s.selected < s.top + s.visible) {
      c.element.setAttribute('aria-activedescendant', `line-${c.handle}-${s.selected}`);
    } else {
      c.element.removeAttribute('aria-activedescendant');
    }
    c.element.classList.toggle('empty-caret', s.count === 0 && !!c.state.focused);
    c.bar.hidden = !s.bar;
    c.linesBox.classList.toggle('with-bar', !!s.bar);
    c.thumb.style.top = `${s.thumbTop}px`;
    c.thumb.style.height = `${s.thumbHeight}px`;
  }

  nameLine(c, line, index) {
    const name = c.names[index];
    if (name) line.setAttribute('aria-label', name);
    else line.removeAttribute('aria-label');
  }

  // ---- Menus ----

  closeMenus() {
    this.closeMenu(false);
    this.closePopup();
    this.leaveSystemMenu();
    this.moving = null;
  }

  addPopup(w, text, underlined) {
    const item = element('div', 'menubar-item', {role: 'menuitem', 'aria-haspopup': 'menu', 'aria-expanded': 'false',
      id: `menubar-${w.handle}-${w.popups.length}`});
    item.append(...mnemonicNodes(text, underlined));
    const popup = {text, underlined, items: [], element: item, index: w.popups.length};
    w.popups.push(popup);
    w.menuBar.hidden = false;
    w.menuBar.append(item);
    item.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      event.stopPropagation();
      if (event.button !== 0) return;  // the menu bar answers the left button only
      if (this.menu && this.menu.open === popup) {
        this.closeMenu(true);
      } else {
        this.openMenu(w, popup.index, false);
      }
    });
  }

  /// Menu mode: `index` is the popup to open, or -1 to highlight the bar's first item only.
  openMenu(w, index, byKeyboard) {
    this.leaveSystemMenu();
    if (this.menu && this.menu.window !== w) this.closeMenu(false);
    if (!this.menu) this.menu = {window: w, open: null, highlight: 0};
    const m = this.menu;
    m.popup?.element.remove();
    m.popup = null;
    m.open = null;
    for (const p of w.popups) {
      p.element.classList.remove('highlight');
      p.element.setAttribute('aria-expanded', 'false');
    }
    const bar = w.popups[Math.max(0, index)];
    if (!bar) return;
    m.highlight = bar.index;
    bar.element.classList.add('highlight');
    // The page's focus goes with the keys, to the menu, so that a screen reader follows it.
    w.menuBar.tabIndex = -1;
    w.menuBar.setAttribute('aria-activedescendant', bar.element.id);
    if (index < 0) {
      w.menuBar.focus({preventScroll: true});
      return;
    }
    m.open = bar;
    bar.element.setAttribute('aria-expanded', 'true');
    m.popup = new PopupMenu(bar.items.map((item) => ({...item, enabled: true})), bar.text, `menu-${w.handle}`,
        (item) => this.chooseMenuItem(item));
    m.popup.element.style.left = `${bar.element.offsetLeft}px`;
    m.popup.element.style.top = `${bar.element.offsetTop + bar.element.offsetHeight}px`;
    w.element.append(m.popup.element);
    if (byKeyboard) m.popup.step(1);
    m.popup.element.focus({preventScroll: true});
  }

  chooseMenuItem(item) {
    const dialog = this.menu.window.handle;
    this.closeMenu(false);
    // The menu closes before its command arrives, as the platform's menu loop ends first.
    this.deliver({type: this.core.event.menuModeEnded, dialog});
    this.deliver({type: this.core.event.menuCommand, dialog, key: item.id});
  }

  closeMenu(tell) {
    const m = this.menu;
    if (!m) return;
    this.menu = null;
    const hadFocus = m.window.menuBar.contains(document.activeElement) ||
      !!m.popup?.element.contains(document.activeElement);
    m.popup?.element.remove();
    m.window.menuBar.removeAttribute('aria-activedescendant');
    m.window.menuBar.removeAttribute('tabindex');
    for (const p of m.window.popups) {
      p.element.classList.remove('highlight');
      p.element.setAttribute('aria-expanded', 'false');
    }
    // The focus goes back to the control that has the core's, as the platform's menu loop
    // leaves it, not to nowhere with the menu's element.
    if (hadFocus) this.restoreFocus();
    if (tell) this.deliver({type: this.core.event.menuModeEnded, dialog: m.window.handle});
  }

  // Keys while a menu is open are the menu's, as the platform's menu loop takes them.
  menuKey(event) {
    const m = this.menu;
    const w = m.window;
    const key = event.key;
    if (this.closesWindow(event)) {
      this.closeMenu(false);
      this.deliver({type: this.core.event.menuModeEnded, dialog: w.handle});
      this.deliver({type: this.core.event.close, dialog: w.handle});
      return;
    }
    if (key === 'Escape') {
      // An open popup closes to the highlighted bar; from the bar, menu mode ends.
      if (m.open) this.openMenu(w, -1, true);
      else this.closeMenu(true);
      return;
    }
    if (key === 'Alt' || key === 'F10') {
      this.closeMenu(true);
      return;
    }
    if (!m.open) {
      if (key === 'Enter' || key === 'ArrowDown' || key === 'ArrowUp') {
        this.openMenu(w, m.highlight, true);
        return;
      }
      const letter = key.length === 1 ? key.toUpperCase() : '';
      const popup = w.popups.find((p) => letter && mnemonicKey(p) === letter);
      if (popup) this.openMenu(w, popup.index, true);
      return;
    }
    m.popup.key(key);
  }

  /// Shows a popup of the window's own, outside the core's menu mode (the entry's menu, the
  /// system menu) at (x, y) in the window's element; it holds the page's focus and takes the
  /// keys while it is open, and a press elsewhere closes it.
  showPopup(w, popup, x, y, kind) {
    this.closeMenu(false);
    this.closePopup();
    this.leaveSystemMenu();
    const p = {window: w, popup, kind};
    p.outside = (event) => {
      if (!popup.element.contains(event.target)) this.closePopup();
    };
    popup.element.style.left = `${x}px`;
    popup.element.style.top = `${y}px`;
    w.element.append(popup.element);
    this.popup = p;
    popup.element.focus({preventScroll: true});
    setTimeout(() => {
      if (this.popup === p) document.addEventListener('pointerdown', p.outside, true);
    });
  }

  /// Closes the entry's menu or the system menu, if open, and gives the page's focus back to
  /// the program's.
  closePopup() {
    const p = this.popup;
    if (!p) return;
    this.popup = null;
    p.popup.element.remove();
    document.removeEventListener('pointerdown', p.outside, true);
    this.restoreFocus();
  }

  // The keys of the entry's menu and the system menu: Escape closes the menu and nothing
  // else (from the system menu, menu mode stays on it, as on the platform).
  popupKey(event) {
    const p = this.popup;
    const key = event.key;
    if (this.closesWindow(event)) {
      this.closePopup();
      this.deliver({type: this.core.event.close, dialog: p.window.handle});
    } else if (key === 'Escape' && p.kind === 'system') {
      this.closePopup();
      this.onSystemMenu(p.window);
    } else if (key === 'Escape' || key === 'Alt' || key === 'F10') {
      this.closePopup();
    } else if (!p.popup.key(key) && key === 'Enter') {
      this.closePopup();
    }
  }

  showContextMenu(c, x, y) {
    const items = (c.contextItems || []).map((item) => ({...item, enabled: !!item.enabled ||
      // Paste takes the system's clipboard when chosen, where the page may read it; the
      // program's own clipboard decides only where it may not.
      (item.id === this.core.editCommand.paste && this.clipboardRead !== 'denied')}));
    c.contextItems = [];
    const w = c.window;
    const popup = new PopupMenu(items, 'Edit', `context-${c.handle}`, (item) => this.chooseContextItem(w, item));
    this.showPopup(w, popup, x + w.client.offsetLeft, y + w.client.offsetTop, 'context');
  }

  chooseContextItem(w, item) {
    this.closePopup();
    const command = {type: this.core.event.contextMenuCommand, dialog: w.handle, key: item.id};
    if (item.id !== this.core.editCommand.paste || this.clipboardRead === 'denied') {
      this.deliver(command);
      return;
    }
    // The program reads its clipboard at once, so the system's text comes first; a read the
    // browser refuses pastes what the program itself copied, and with nothing there, nothing.
    this.holdUntil(navigator.clipboard.readText().then((text) => {
      this.clipboard = text;
    }, () => {}).then(() => (this.clipboard ? command : null)));
  }

  /// The window's system menu (Alt+Space) at its top-left corner below the caption, each item
  /// enabled as the window's styles allow; Restore while the window is minimized.
  showSystemMenu(w) {
    const minimized = Number(w.element.classList.contains('minimized'));
    const items = w.systemMenu.map((item) => ({...item, enabled: item.enabledIn[minimized]}));
    const popup = new PopupMenu(items, 'System', `system-${w.handle}`, (item) => this.systemCommand(w, item.command));
    this.showPopup(w, popup, w.caption.offsetLeft, w.caption.offsetTop + w.caption.offsetHeight, 'system');
    popup.step(1);
  }

  systemCommand(w, command) {
    this.closePopup();
    const commands = this.core.systemCommand;
    if (command === commands.restore) this.minimize(w, false);
    else if (command === commands.minimize) this.minimize(w, true);
    else if (command === commands.move) this.startMove(w);
    // The dialog's close path, as the platform's SC_CLOSE sends WM_CLOSE.
    else if (command === commands.close) this.deliver({type: this.core.event.close, dialog: w.handle});
    // Size and Maximize are never enabled: no dialog here can be sized or maximized.
  }

  /// Menu mode left on the closed system menu (Escape from it): the keys are the menu's until
  /// Escape or Alt leaves it, and the window's menu bar holds the page's focus meanwhile.
  onSystemMenu(w) {
    this.systemMenuOf = w;
    w.menuBar.tabIndex = -1;
    w.menuBar.classList.add('system-menu-mode');
    (w.menuBar.hidden ? w.element : w.menuBar).focus({preventScroll: true});
  }

  leaveSystemMenu() {
    const w = this.systemMenuOf;
    if (!w) return;
    this.systemMenuOf = null;
    w.menuBar.classList.remove('system-menu-mode');
    w.menuBar.removeAttribute('tabindex');
    this.restoreFocus();
  }

  systemMenuKey(event) {
    const w = this.systemMenuOf;
    const key = event.key;
    if (key === 'Escape' || key === 'Alt' || key === 'F10') {
      this.leaveSystemMenu();
    } else if (['ArrowDown', 'ArrowUp', 'Enter', ' '].includes(key)) {
      this.showSystemMenu(w);
    } else if (key === 'ArrowLeft' || key === 'ArrowRight') {
      // On along the bar: menu mode on the menu bar, as Alt alone enters it.
      this.leaveSystemMenu();
      this.pressKey(this.core.key.Alt);
    } else if (this.closesWindow(event)) {
      this.leaveSystemMenu();
      this.deliver({type: this.core.event.close, dialog: w.handle});
    } else {
      this.beep();  // in menu mode a key that no item answers types nothing
    }
  }

  /// The system menu's Move: the arrow keys move the window, Enter leaves it there, Escape
  /// puts it back; a click leaves it where it is.
  startMove(w) {
    this.moving = {window: w, from: {...w.offset}};
  }

  moveKey(event) {
    const {window: w, from} = this.moving;
    const step = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]}[event.key];
    if (step) {
      w.offset.x += step[0] * MOVE_STEP;
      w.offset.y += step[1] * MOVE_STEP;
      this.layout();
      return;
    }
    if (event.key === 'Escape') w.offset = from;
    if (event.key === 'Escape' || event.key === 'Enter') {
      this.moving = null;
      this.layout();
    }
  }

  // ---- Input ----

  clientPoint(w, event) {
    const r = w.client.getBoundingClientRect();
    return {x: Math.floor((event.clientX - r.left) / this.scale),
      y: Math.floor((event.clientY - r.top) / this.scale)};
  }

  // The control whose element holds `target`, in window `w`.
  controlAt(w, target) {
    for (const c of this.controls.values()) {
      if (c.window === w && c.element.contains(target)) return c;
    }
    return null;
  }

  /// Whether a finger's tap on `c` is the one that brings up a phone's keyboard for the entry
  /// whose text the program has selected (its prompt, or a VIN after a decode): the tap then
  /// leaves the selection, so that what is typed replaces it. The platform's click would put
  /// the caret at the finger, mid-prompt; a phone shows no caret to see that by.
  tapKeepsSelection(c) {
    if (!c || c.kind !== 'edit' || c.keyboardUp || !c.state?.focused) return false;
    const [start, end] = c.editState || [];
    return start !== end;
  }

  listenToMouse(w) {
    let last = null;
    let held = false;
    // A finger put down on a list's lines: a tap there selects as a click does, a swipe turns
    // the list, a notch of the wheel for each notch's lines the finger passes.
    let swipe = null;
    const press = (event, p) => {
      const now = performance.now();
      const doubleClick = last && now - last.time < DOUBLE_CLICK_MS &&
        Math.abs(p.x - last.x) <= DOUBLE_CLICK_DISTANCE && Math.abs(p.y - last.y) <= DOUBLE_CLICK_DISTANCE &&
        last.button === event.button;
      last = doubleClick ? null : {...p, time: now, button: event.button};
      this.deliver({type: this.core.event.mouseDown, dialog: w.handle, ...p,
        button: this.buttonOf(event), modifiers: this.modifiersOf(event), doubleClick});
    };
    w.client.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (this.menu) this.closeMenu(true);
      this.leaveSystemMenu();
      this.moving = null;
      const p = this.clientPoint(w, event);
      const touched = event.pointerType === 'touch' ? this.controlAt(w, event.target) : null;
      if (this.tapKeepsSelection(touched)) {
        touched.keyboardUp = true;
        touched.element.focus({preventScroll: true});
        return;
      }
      if (touched?.kind === 'edit') touched.keyboardUp = true;
      w.client.setPointerCapture(event.pointerId);
      if (touched?.kind === 'listbox' && !touched.bar.contains(event.target)) {
        swipe = {c: touched, p, event, y: event.clientY, swiping: false};
        return;
      }
      held = true;
      press(event, p);
    });
    w.client.addEventListener('pointermove', (event) => {
      if (swipe) {
        const travel = event.clientY - swipe.y;
        swipe.swiping ||= Math.abs(travel) > TOUCH_SLOP;
        const notch = this.core.list.linesPerWheelNotch * swipe.c.itemHeight * this.scale;
        if (!swipe.swiping || Math.abs(travel) < notch) return;
        // The finger drawn down brings the lines above into view, as the wheel turned away.
        const notches = Math.trunc(travel / notch);
        swipe.y += notches * notch;
        this.deliver({type: this.core.event.wheel, dialog: w.handle, ...swipe.p, key: notches});
        return;
      }
      if (held) this.deliver({type: this.core.event.mouseMove, dialog: w.handle, ...this.clientPoint(w, event)});
    });
    const up = (event) => {
      if (swipe) {
        const tap = swipe;
        swipe = null;
        if (tap.swiping || event.type === 'pointercancel') return;
        press(tap.event, tap.p);
        this.deliver({type: this.core.event.mouseUp, dialog: w.handle, ...tap.p, button: this.buttonOf(tap.event)});
        return;
      }
      if (!held) return;
      held = false;
      this.deliver({type: this.core.event.mouseUp, dialog: w.handle, ...this.clientPoint(w, event),
        button: this.buttonOf(event)});
    };
    w.client.addEventListener('pointerup', up);
    w.client.addEventListener('pointercancel', up);
    w.client.addEventListener('wheel', (event) => {
      event.preventDefault();
      const notches = -Math.sign(event.deltaY) * Math.max(1, Math.round(Math.abs(event.deltaY) / 100));
      this.deliver({type: this.core.event.wheel, dialog: w.handle, ...this.clientPoint(w, event), key: notches});
    }, {passive: false});
    w.element.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  clickAtCentre(w, r) {
    const at = {dialog: w.handle, x: r.left + Math.floor(r.width / 2), y: r.top + Math.floor(r.height / 2),
      button: this.core.button.left};
    this.deliver({type: this.core.event.mouseDown, ...at, modifiers: 0, doubleClick: false});
    this.deliver({type: this.core.event.mouseUp, ...at});
  }

  // Text from a phone's keyboard, which sends no key codes: as the platform's input method
  // hands text over, a key press with the text alone.
  typed(event, c) {
    // A composition's steps are the keyboard's own until it commits them (compositionend).
    if (event.isComposing || event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    if (event.inputType === 'deleteContentBackward') {
      this.pressKey(this.core.key.Backspace);
    } else if (event.data) {
      for (const character of event.data) this.deliver({type: this.core.event.keyDown, text: character});
    }
    this.paintControl(c, c.state, c.text);
  }

  /// Gives the page's focus back to the control that holds the core's, as when the program's
  /// view is shown again.
  restoreFocus() {
    if (!this.running) return;
    for (const c of this.controls.values()) {
      if (!c.state || !c.state.focused) continue;
      c.focusElement.focus({preventScroll: true});
      if (c.editState) this.paintEdit(c, ...c.editState);
    }
  }

  /// Whether keys go to the program: it runs, its view is the one shown, and the page's focus
  /// is in it (or nowhere), so that the page's own controls keep their keys.
  takesKeys() {
    const focused = document.activeElement;
    return this.running && this.desktop.offsetParent !== null &&
      (focused === null || focused === document.body || this.desktop.contains(focused));
  }

  // The method that takes the keys in place of the program: an open menu's, or the system
  // menu's Move's, as the platform's menu and move loops do; null for none.
  keysOwner() {
    return this.popup ? 'popupKey' : this.menu ? 'menuKey' : this.systemMenuOf ? 'systemMenuKey' :
      this.moving ? 'moveKey' : null;
  }

  listenToKeys() {
    document.addEventListener('keydown', (event) => {
      if (!this.takesKeys() || event.isComposing || event.keyCode === 229) return;
      const owner = this.keysOwner();
      if (owner) {
        event.preventDefault();
        this[owner](event);
        return;
      }
      const key = this.virtualKey(event);
      const modifiers = this.modifiersOf(event);
      // Ctrl+V waits for the paste event, which brings the clipboard's text with it.
      if (key === VK_V && modifiers === this.core.modifier.control) return;
      const text = [...event.key].length === 1 && !event.ctrlKey && !event.metaKey ? event.key : '';
      if (key === 0 && !text) return;
      // The core opens the system menu (system_menu_show) or closes the window as it reads the key.
      const used = this.deliver({type: this.core.event.keyDown, key, modifiers, text});
      // Keys the program leaves alone stay the browser's: reload, zoom and the like.
      if (used || !(event.ctrlKey || event.metaKey || /^F[0-9]+$/.test(event.key))) event.preventDefault();
    });
    document.addEventListener('keyup', (event) => {
      if (!this.takesKeys() || this.keysOwner()) return;
      const key = this.virtualKey(event);
      if (key !== 0) this.deliver({type: this.core.event.keyUp, key, modifiers: this.modifiersOf(event)});
    });
    document.addEventListener('paste', (event) => {
      if (!this.takesKeys()) return;
      event.preventDefault();
      this.clipboard = event.clipboardData.getData('text/plain');
      this.pressKey(VK_V, this.core.modifier.control);
    });
  }
}
