// The "Decode a list" view: pasted text or an opened file goes to a worker that decodes it as
// vindecode does; the view shows the progress, the first rows and the file to save, and where
// asked each row's check and suggestion, the rows that need a look, and a row's explanation.
/* exported ListView */
'use strict';

const TABLE_ROWS = 1000;
const SAVE_EXTENSIONS = {csv: '.csv', json: '.jsonl'};
// What the worker is asked to give for each row (vin_wasm.js's VIN_PARTS).
const PARTS = {suggestion: 2, check: 4, number: 16, decodeSuggestion: 32};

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
  if (n < 1024 * 1024) return `${(n / 1024).toFixed(1)} KiB`;
  return `${(n / 1024 / 1024).toFixed(1)} MiB`;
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
    this.check = element('list-check');
    this.suggest = element('list-suggest');
    this.decodeSuggestions = element('list-decode-suggestions');
    this.column = element('list-column');
    this.warning = element('list-warning');
    this.progress = element('list-progress');
    this.status = element('list-status');
    this.needingALook = element('list-needing-a-look');
    this.caption = element('list-caption');
    this.head = element('list-head');
    this.rows = document.querySelector('#list-table tbody');
    this.explanation = element('list-explanation');
    this.lineHeads = [...this.head.cells].slice(1).map((cell) => cell.textContent);
    this.baseHeads = [...this.head.cells];
    this.worker = null;
    this.source = null;
    this.saveUrl = null;
    this.onlyNeedingALook = false;

    element('list-decode').addEventListener('click', () => {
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
    this.decodeSuggestions.addEventListener('change', again);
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
  }

  // A new file: its columns are not known until the worker has read its header row.
  open(file) {
    this.column.replaceChildren(new Option('each whole line', '0'));
    this.column.disabled = true;
    this.start({file, name: file.name.replace(/\.[^.]*$/, '') || 'vins'});
  }

  // The cells of a CSV file's first row fill the column picker.
  showColumns(names) {
    if (this.column.options.length > 1) return;  // the same file again
    names.forEach((name, i) => this.column.append(new Option(`column ${i + 1}: ${name}`, String(i + 1))));
    this.column.disabled = false;
  }

  parts() {
    return (this.check.checked ? PARTS.check | PARTS.number : 0) |
        (this.suggest.checked ? PARTS.suggestion : 0) |
        (this.decodeSuggestions.checked ? PARTS.decodeSuggestion : 0);
  }

  async start(source) {
    const workerUrl = await this.workerUrl;
    this.source = source;
    if (this.worker) this.worker.terminate();
    this.clearSave();
    this.showHead();
    this.rows.replaceChildren();
    this.shownEntries = [];
    this.explanation.hidden = true;
    this.caption.textContent = '';
    this.warning.hidden = true;
    this.needingALook.hidden = true;
    this.progress.value = 0;
    this.shown = 0;
    if (source.file && source.file.size === 0) {
      this.say(`The file "${source.file.name}" is empty: there is no VIN in it.`);
    } else {
      this.say(source.file ? `Reading "${source.file.name}"…` : 'Decoding…');
    }
    const format = this.format.value;
    const worker = new Worker(workerUrl);
    this.worker = worker;
    worker.onmessage = ({data}) => {
      if (worker === this.worker) this.receive(data, source, format);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker === this.worker) this.say(`The list could not be decoded: ${event.message}`);
    };
    worker.postMessage({
      type: 'decode',
      module: await this.wasmModule,
      file: source.file,
      text: source.file ? undefined : source.text,
      format,
      tableLimit: TABLE_ROWS,
      parts: this.parts(),
      onlyNeedingALook: this.onlyNeedingALook,
      column: source.file ? Number(this.column.value) : 0,
    });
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
    this.head.replaceChildren(...cells);
  }

  receive(message, source, format) {
    switch (message.type) {
      case 'input':
        this.warning.textContent = INPUT_KINDS[message.kind](source.file.name);
        this.warning.hidden = false;
        break;
      case 'progress':
        this.progress.value = message.total > 0 ? message.done / message.total : 1;
        this.addRows(message.rows);
        if (message.done < message.total) {
          this.say(`Decoding: ${count(message.entries, 'VIN', 'VINs')}, ` +
                   `${Math.floor(100 * message.done / message.total)}% read…`);
        }
        break;
      case 'done':
        this.finish(message, source, format);
        break;
      case 'header':
        this.showColumns(message.names);
        break;
      case 'explanation':
        this.showExplanation(message);
        break;
      case 'error':
        this.say(`The list could not be decoded: ${message.message}`);
        break;
    }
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
      const {number, given, suggestion, check, ...record} = row;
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
        line.append(cell(given ? `in place of ${given}` : suggestion || ''));
      }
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

  finish({entries, unmapped, replaced, needingALook, blob}, source, format) {
    this.progress.value = 1;
    const name = `${source.name}-decoded${SAVE_EXTENSIONS[format]}`;
    this.saveUrl = URL.createObjectURL(blob);
    this.save.href = this.saveUrl;
    this.save.download = name;
    this.save.setAttribute('aria-disabled', 'false');
    this.save.textContent = `Save ${name} (${byteSize(blob.size)})`;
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
    this.say(said.join(' '));
    if (this.check.checked && (needingALook > 0 || this.onlyNeedingALook)) {
      this.needingALook.textContent = this.onlyNeedingALook ?
        `Showing the ${count(needingALook, 'row', 'rows')} that need a look: show all` :
        `${count(needingALook, 'row needs', 'rows need')} a look`;
      this.needingALook.setAttribute('aria-pressed', String(this.onlyNeedingALook));
      this.needingALook.hidden = false;
    }
  }

  clearSave() {
    if (this.saveUrl) URL.revokeObjectURL(this.saveUrl);
    this.saveUrl = null;
    this.save.removeAttribute('href');
    this.save.setAttribute('aria-disabled', 'true');
    this.save.textContent = 'Save';
  }

  say(text) {
    this.status.textContent = text;
  }
}
