// The "Decode a list" view: pasted text or an opened (or dropped) file goes to a worker that
// decodes it as vindecode does; the view shows the progress, the first rows and the file to
// save, and where asked each row's check, suggestion and earlier row of the same car, the rows
// that need a look, and a row's explanation. Records too many to hold well are written to a
// file chosen first, as they are made, where the browser can.
/* exported ListView */
'use strict';

const TABLE_ROWS = 1000;
// A run's first rows wait for its end, or this long where it takes longer: drawing the table's
// rows costs the page about as much as taking in a million VINs' records, and while it draws
// them the records wait.
const ROWS_WAIT_MS = 500;
const SAVE_EXTENSIONS = {csv: '.csv', json: '.jsonl'};
const OUTPUT_TYPES = {csv: 'text/csv', json: 'application/x-ndjson'};
// Records of more than this are not held in the page for a Save link without asking first.
const HELD_LIMIT = 256 * 1024 * 1024;
// A screen reader is told of the progress no more often than this; of a run's end at once.
const ANNOUNCE_INTERVAL_MS = 5000;
// Chromium may fail to page the first large Blob of a fresh profile out to disk, leaving it
// unreadable for good; a Blob made again from the same pieces then reads.
const BLOB_ATTEMPTS = 5;
const CANCELLED = 'Cancelled: nothing was saved.';

// A control character of an entry shown as vindecode's text output shows it.
function visibleText(text) {
  return text.replace(/[\x00-\x1f\x7f]/g,
      (c) => '\\x' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
}

function count(n, one, many) {
  return `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;
}

// What a file's first bytes show it to be, in words, where that is not plain text.
const utf16Said = (order, mark) => (name) => `The file "${name}" is UTF-16 text (${order}, ` +
  `${mark}), which vindecode does not read: it was read here as UTF-16, as its UTF-8 would be.`;
const INPUT_KINDS = {
  utf8Bom: (name) => `The file "${name}" begins with a UTF-8 byte-order mark (EF BB BF), ` +
    'which is not part of its first VIN: it was left out, as vindecode leaves it out.',
  utf16le: utf16Said('little-endian', 'FF FE'),
  utf16be: utf16Said('big-endian', 'FE FF'),
  binary: (name) => `The file "${name}" looks like a binary file, not a list of VINs: its ` +
    'first bytes hold NUL or other control bytes. Its lines were decoded all the same.',
};

function byteSize(n) {
  if (n < 1024) return count(n, 'byte', 'bytes');
  const unit = Math.min(3, Math.floor(Math.log2(n) / 10));
  return `${(n / 1024 ** unit).toFixed(1)} ${' KMG'[unit]}iB`;
}

async function readable(blob) {
  try {
    await blob.slice(0, 1).arrayBuffer();
    await blob.slice(blob.size - 1).arrayBuffer();
    return true;
  } catch {
    return false;
  }
}

// Where the records of a run go: held in the page, as Blobs of the worker's pieces (which the
// browser may keep on disk), for a Save link at the end...
class HeldRecords {
  constructor(type) {
    this.type = type;
    this.pieces = [];
  }

  write(bytes) {
    this.pieces.push(new Blob([bytes]));
  }

  /// The records as one Blob.
  async close() {
    for (let attempt = 0; attempt < BLOB_ATTEMPTS; attempt++) {
      const blob = new Blob(this.pieces, {type: this.type});
      if (blob.size === 0 || await readable(blob)) return blob;
    }
    throw new Error('the browser could not keep the records; try a shorter list');
  }

  abort() {
    this.pieces = [];
  }
}

// ... or written to a file chosen before the run, as they come; nothing of them is in the file
// unless all are (the browser writes a file aside and puts it in place at the end).
class SavedRecords {
  constructor(handle, writable) {
    this.name = handle.name;
    this.writer = writable.getWriter();
  }

  write(bytes) {
    return this.writer.write(bytes);
  }

  close() {
    return this.writer.close();
  }

  abort() {
    this.writer.abort().catch(() => {});
  }
}

class ListView {
  /// `wasmModule`: a promise of the compiled decoder; `workerUrl`: a promise of the worker's
  /// script.
  constructor(wasmModule, workerUrl) {
    this.wasmModule = wasmModule;
    this.workerUrl = workerUrl;
    const element = (id) => document.getElementById(id);
    this.text = element('list-text');
    this.file = element('list-file');
    this.format = element('list-format');
    this.save = element('list-save');
    // The held records' link as a person last took it (the page warns before it is lost).
    this.savedUrl = null;
    this.save.addEventListener('click', () => {
      this.savedUrl = this.saveUrl;
    });
    // Save is a link in the role of a button, and a button takes Space too (a link, Enter
    // alone): pressed, Space scrolls nothing; released, it saves.
    this.save.addEventListener('keydown', (event) => {
      if (event.key === ' ') event.preventDefault();
    });
    this.save.addEventListener('keyup', (event) => {
      if (event.key === ' ' && this.save.href) this.save.click();
    });
    this.check = element('list-check');
    this.suggest = element('list-suggest');
    this.decodeSuggestions = element('list-decode-suggestions');
    this.duplicates = element('list-duplicates');
    this.explainLines = element('list-explain');
    this.column = element('list-column');
    this.warning = element('list-warning');
    this.progress = element('list-progress');
    this.status = element('list-status');
    this.said = element('list-said');
    this.saveTo = element('list-save-to');
    this.hold = element('list-hold');
    this.cancelButton = element('list-cancel');
    this.messages = element('list-messages');
    this.needingALook = element('list-needing-a-look');
    this.caption = element('list-caption');
    this.head = element('list-head');
    this.rows = document.querySelector('#list-table tbody');
    this.explanation = element('list-explanation');
    this.lineHeads = [...this.head.cells].slice(1).map((cell) => cell.textContent);
    this.baseHeads = [...this.head.cells];
    this.worker = null;
    this.waitingRows = [];  // rows decoded and not yet drawn
    this.rowsLive = true;  // whether rows are drawn as they come
    this.rowsTimer = 0;
    this.run = null;  // the decode under way
    this.source = null;
    this.saveUrl = null;
    this.onlyNeedingALook = false;
    this.announced = -Infinity;

    element('list-decode').addEventListener('click', () => {
      this.clearColumns();  // pasted text has no header row
      this.start({text: this.text.value, name: 'vins'});
    });
    this.file.addEventListener('change', () => {
      const file = this.file.files[0];
      if (file) this.open(file);
      this.file.value = '';  // the same file opened again decodes again
    });
    // The saved file is made with the chosen format and options: a change decodes the same
    // input again.
    const again = () => {
      if (this.source) this.start(this.source);
    };
    this.format.addEventListener('change', again);
    this.check.addEventListener('change', () => {
      if (!this.check.checked) this.onlyNeedingALook = false;
      again();
    });
    this.suggest.addEventListener('change', () => {
      this.decodeSuggestions.disabled = !this.suggest.checked;
      if (!this.suggest.checked) this.decodeSuggestions.checked = false;
      again();
    });
    for (const option of [this.decodeSuggestions, this.duplicates, this.explainLines]) {
      option.addEventListener('change', again);
    }
    this.column.addEventListener('change', again);
    this.needingALook.addEventListener('click', () => {
      this.onlyNeedingALook = !this.onlyNeedingALook;
      again();
    });
    this.rows.addEventListener('click', (event) => {
      const button = event.target.closest('button.vin');
      if (button) this.explain(this.shownEntries[Number(button.dataset.row)]);
    });
    element('list-explanation-close').addEventListener('click', () => {
      this.explanation.hidden = true;
    });
    this.cancelButton.addEventListener('click', () => {
      if (!(this.run && this.run.made)) this.stop(CANCELLED);
    });
    this.hold.addEventListener('click', () => this.start(this.source, 'hold'));
    this.saveTo.addEventListener('click', async () => {
      let handle;
      try {
        handle = await showSaveFilePicker({suggestedName: this.saveName()});
      } catch {
        return;  // none chosen: the question stays
      }
      this.start(this.source, handle);
    });
    // A file dropped anywhere on the page is the list's input, not a page to go to.
    const files = (event) => event.dataTransfer && event.dataTransfer.types.includes('Files');
    for (const type of ['dragenter', 'dragover']) {
      addEventListener(type, (event) => {
        if (files(event)) event.preventDefault();
      });
    }
    addEventListener('drop', (event) => {
      if (!files(event)) return;
      event.preventDefault();
      const file = event.dataTransfer.files[0];
      if (!file) return;
      if (element('list-view').hidden) element('show-list').click();
      this.open(file);
    });
  }

  saveName() {
    return `${this.source.name}-decoded${SAVE_EXTENSIONS[this.format.value]}`;
  }

  // A new file: its columns are not known until the worker has read its header row.
  open(file) {
    this.clearColumns();
    this.start({file, name: file.name.replace(/\.[^.]*$/, '') || 'vins'});
  }

  // A new input: the column picker keeps only its first choice, each whole line, until a CSV
  // file's header row names the columns.
  clearColumns() {
    this.column.length = 1;
    this.column.selectedIndex = 0;
    this.column.disabled = true;
  }

  // The cells of a CSV file's first row fill the column picker.
  showColumns(names) {
    if (this.column.options.length > 1) return;  // the same file again
    names.forEach((name, i) => this.column.append(new Option(`column ${i + 1}: ${name}`, String(i + 1))));
    this.column.disabled = false;
  }

  // What the worker is asked to give for each row: the names of vin_wasm.js's protocol.part.
  parts() {
    const asked = {check: this.check.checked, number: this.check.checked, suggestion: this.suggest.checked,
      decodeSuggestion: this.decodeSuggestions.checked};
    return Object.keys(asked).filter((name) => asked[name]);
  }

  /// Decodes `source` again with the options shown, its records going `to` a file's handle,
  /// held for a Save link ('hold'), or, by default, held where they are not too many.
  async start(source, to) {
    this.waitingRows = [];  // the last run's: not to be drawn now
    this.stop();
    if (this.worker) this.worker.terminate();
    this.source = source;
    this.clearSave();
    this.showHead();
    this.rows.replaceChildren();
    this.shownEntries = [];
    this.explanation.hidden = true;
    this.caption.textContent = '';
    this.warning.hidden = true;
    this.messages.hidden = true;
    this.needingALook.hidden = true;
    this.progress.value = 0;
    this.shown = 0;
    this.rowsLive = false;
    this.rowsTimer = setTimeout(() => this.drawWaitingRows(), ROWS_WAIT_MS);
    if (source.file && source.file.size === 0) {
      this.say(`The file "${source.file.name}" is empty: there is no VIN in it.`, true);
    } else {
      this.say(source.file ? `Reading "${source.file.name}"…` : 'Decoding…', true);
    }
    const format = this.format.value;
    const run = {source};
    this.run = run;
    this.cancelButton.hidden = false;
    try {
      const [workerUrl, module] = await Promise.all([this.workerUrl, this.wasmModule]);
      run.records = typeof to === 'object' ? new SavedRecords(to, await to.createWritable()) :
        new HeldRecords(OUTPUT_TYPES[format]);
      if (run !== this.run) return run.records.abort();
      const worker = new Worker(workerUrl);
      this.worker = worker;
      // One message at a time: a piece of the records is written before the next is taken.
      let queue = Promise.resolve();
      worker.onmessage = ({data}) => {
        queue = queue.then(() => worker === this.worker && this.receive(data, run)).catch((error) => this.fail(run, error));
      };
      worker.onerror = (event) => {
        event.preventDefault();
        this.fail(run, event);
      };
      worker.postMessage({
        type: 'decode',
        module,
        file: source.file,
        text: source.file ? undefined : source.text,
        format,
        tableLimit: TABLE_ROWS,
        parts: this.parts(),
        onlyNeedingALook: this.onlyNeedingALook,
        column: source.file ? Number(this.column.value) : 0,
        records: {duplicates: this.duplicates.checked, explain: this.explainLines.checked},
        askAbove: to ? 0 : HELD_LIMIT,
      });
    } catch (error) {
      this.fail(run, error);
    }
  }

  /// Ends the decode under way, if any, its records thrown away; says `why`.
  stop(why) {
    this.drawWaitingRows();
    const buttons = [this.saveTo, this.hold, this.cancelButton];
    const focused = buttons.includes(document.activeElement);
    for (const button of buttons) button.hidden = true;
    if (focused) document.getElementById('list-decode').focus();
    if (why) this.say(why, true);
    const run = this.run;
    this.run = null;
    if (!run) return;
    if (this.worker) this.worker.terminate();
    this.worker = null;
    if (run.records) run.records.abort();
  }

  fail(run, error) {
    if (run === this.run) this.stop(`The list could not be decoded: ${error.message}`);
  }

  // Records too many to hold well: where they are to go is asked before the run.
  ask(size) {
    this.stop();
    const picker = typeof showSaveFilePicker === 'function';
    this.say(`The records come to about ${byteSize(size)} of ${this.format.selectedOptions[0].text}, ` +
             `more than this page holds well (${byteSize(HELD_LIMIT)}). ` + (picker ?
      'Save them to a file, and they are written there as they are made.' :
      'This browser can only hold them here until they are saved, which may take all its memory.'), true);
    this.saveTo.hidden = !picker;
    this.hold.hidden = false;
    this.cancelButton.hidden = false;
    (picker ? this.saveTo : this.hold).focus();
  }

  // The table's head: the decoded columns, and those the options ask for.
  showHead() {
    const head = (text) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = text;
      return cell;
    };
    const cells = [...this.baseHeads];
    if (this.check.checked) cells.unshift(head('Row'));
    if (this.check.checked) cells.push(head('Check'));
    if (this.suggest.checked) cells.push(head('Suggestion'));
    if (this.duplicates.checked) cells.push(head('Duplicate of'));
    this.head.replaceChildren(...cells);
  }

  async receive(message, run) {
    switch (message.type) {
      case 'output':
        await run.records.write(message.bytes);
        this.worker.postMessage({type: 'taken', bytes: message.bytes}, [message.bytes.buffer]);
        break;
      case 'estimate':
        this.ask(message.bytes);
        break;
      case 'input':
        this.warning.textContent = INPUT_KINDS[message.kind](run.source.file.name);
        this.warning.hidden = false;
        break;
      case 'progress':
        this.progress.value = message.total > 0 ? message.done / message.total : 1;
        if (this.rowsLive) this.addRows(message.rows);
        else this.waitingRows.push(...message.rows);
        if (message.done < message.total) {
          this.say(`Decoding: ${count(message.entries, 'VIN', 'VINs')}, ` +
                   `${Math.floor(100 * message.done / message.total)}% read…`);
        }
        break;
      case 'done':
        await this.finish(message, run);
        break;
      case 'header':
        this.showColumns(message.names);
        break;
      case 'explanation':
        this.showExplanation(message);
        break;
      case 'error':
        this.fail(run, message);
        break;
    }
  }

  // Draws the rows that wait, and from now on each as it comes.
  drawWaitingRows() {
    clearTimeout(this.rowsTimer);
    this.rowsLive = true;
    const rows = this.waitingRows;
    this.waitingRows = [];
    if (rows.length > 0) this.addRows(rows);
  }

  addRows(rows) {
    const fragment = document.createDocumentFragment();
    const cell = (text) => {
      const td = document.createElement('td');
      td.textContent = visibleText(text);
      return td;
    };
    for (const row of rows) {
      const line = document.createElement('tr');
      const {number, given, suggestion, suggestionChanges, check, duplicateOf, ...record} = row;
      if (check) {
        line.append(cell(String(number)));
        if (!check.ok) line.className = 'needs-look';
      }
      const vin = document.createElement('button');
      vin.type = 'button';
      vin.className = 'vin';
      vin.dataset.row = String(this.shownEntries.length);
      vin.textContent = visibleText(record.vin);
      vin.title = 'How this VIN reads, position by position';
      const vinCell = document.createElement('td');
      vinCell.append(vin);
      line.append(vinCell);
      for (const value of Object.values(record).slice(1)) line.append(cell(value));
      if (check) line.append(cell(check.ok ? 'ok' : check.problems.map((p) => p.text).join('; ')));
      if (suggestion !== undefined) {
        // What was changed goes with it, so that a guess reads as one.
        const suggested = given ? `in place of ${given}` : suggestion || '';
        line.append(cell(suggestionChanges ? `${suggested} (${suggestionChanges})` : suggested));
      }
      if (duplicateOf !== undefined) line.append(cell(duplicateOf ? String(duplicateOf) : ''));
      this.shownEntries.push(record.vin);
      fragment.append(line);
    }
    this.rows.append(fragment);
    this.shown += rows.length;
  }

  explain(entry) {
    if (this.worker) this.worker.postMessage({type: 'explain', entry});
  }

  showExplanation({entry, lines}) {
    document.getElementById('list-explanation-title').textContent =
        `How ${visibleText(entry)} reads`;
    const body = this.explanation.querySelector('tbody');
    body.replaceChildren();
    lines.forEach(({positions, reading}, i) => {
      const line = document.createElement('tr');
      const name = document.createElement('th');
      name.scope = 'row';
      name.textContent = this.lineHeads[i];
      const from = document.createElement('td');
      from.textContent = !positions ? '' : /\D/.test(positions) ? `positions ${positions}` : `position ${positions}`;
      const what = document.createElement('td');
      what.textContent = visibleText(reading);
      line.append(name, from, what);
      body.append(line);
    });
    this.explanation.hidden = false;
    document.getElementById('list-explanation-close').focus();
  }

  async finish({entries, unmapped, replaced, needingALook, messages, size}, run) {
    const {source, records} = run;
    run.made = true;  // every record: past Cancel now, they are saved or kept
    const blob = await records.close();
    this.run = null;
    this.stop();
    this.progress.value = 1;
    if (blob) {
      const name = this.saveName();
      this.saveUrl = URL.createObjectURL(blob);
      this.save.href = this.saveUrl;
      this.save.download = name;
      this.save.setAttribute('aria-disabled', 'false');
      this.save.textContent = `Save ${name} (${byteSize(size)})`;
    }
    const what = this.onlyNeedingALook ? ['VIN that needs a look', 'VINs that need a look'] : ['VIN', 'VINs'];
    const of = this.onlyNeedingALook ? needingALook : entries;
    this.caption.textContent = of > this.shown ?
      `The first ${count(this.shown, ...what)} of ${of.toLocaleString('en-US')}; ` +
      'the saved file has them all.' : '';

    const said = [];
    if (source.file && source.file.size === 0) {
      said.push(`The file "${source.file.name}" is empty: there is no VIN in it.`);
    } else if (entries === 0) {
      said.push('There is no VIN in the input: every line is empty or blank.');
    } else {
      said.push(`Decoded ${count(entries, 'VIN', 'VINs')}.`);
    }
    if (replaced > 0) {
      said.push(`${count(replaced, 'VIN holds', 'VINs hold')} "?" for what is not UTF-8 or has ` +
                'no Windows-1252 form, as vindecode reads them.');
    }
    if (unmapped > 0) {
      said.push(`${count(unmapped, 'character', 'characters')} outside Windows-1252 ` +
                'became "?", as the window takes them.');
    }
    if (this.check.checked && entries > 0 && needingALook === 0) said.push('Every VIN checks ok.');
    if (!blob) said.push(`Saved in "${records.name}" (${byteSize(size)}).`);
    this.say(said.join(' '), true);
    // vindecode's messages about the input, as it writes them on its standard error.
    const more = messages.count - messages.first.length;
    this.messages.textContent = messages.first.map((text) => `vindecode: ${text}\n`).join('') +
        (more > 0 ? `… and ${count(more, 'more message', 'more messages')}` : '');
    this.messages.hidden = messages.count === 0;
    if (this.check.checked && (needingALook > 0 || this.onlyNeedingALook)) {
      this.needingALook.textContent = this.onlyNeedingALook ?
        `Showing the ${count(needingALook, 'row', 'rows')} that need a look: show all` :
        `${count(needingALook, 'row needs', 'rows need')} a look`;
      this.needingALook.setAttribute('aria-pressed', String(this.onlyNeedingALook));
      this.needingALook.hidden = false;
    }
  }

  /// Whether leaving the page would lose records: a run under way (its file, where one was
  /// chosen, is only put in place at its end), or records held for their Save link and not saved.
  get unsaved() {
    return Boolean(this.run) || (Boolean(this.saveUrl) && this.saveUrl !== this.savedUrl);
  }

  clearSave() {
    if (this.saveUrl) URL.revokeObjectURL(this.saveUrl);
    this.saveUrl = null;
    this.save.removeAttribute('href');
    this.save.setAttribute('aria-disabled', 'true');
    this.save.textContent = 'Save';
  }

  // Shows `text`, and tells a screen reader of it where that is `now` or it has heard nothing
  // for a while.
  say(text, now = false) {
    this.status.textContent = text;
    if (!now && performance.now() - this.announced < ANNOUNCE_INTERVAL_MS) return;
    this.said.textContent = text;
    this.announced = performance.now();
  }
}
