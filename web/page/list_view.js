// The "Decode a list" view: pasted text or an opened file goes to a worker that decodes it as
// vindecode does; the view shows the progress, the first rows and the file to save.
/* exported ListView */
'use strict';

const TABLE_ROWS = 1000;
const SAVE_EXTENSIONS = {csv: '.csv', json: '.jsonl'};

// A control character of an entry shown as vindecode's text output shows it.
function visibleText(text) {
  return text.replace(/[\x00-\x1f\x7f]/g,
      (c) => '\\x' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
}

function count(n, one, many) {
  return `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;
}

function byteSize(n) {
  if (n < 1024) return count(n, 'byte', 'bytes');
  if (n < 1024 * 1024) return `${(n / 1024).toFixed(1)} KiB`;
  return `${(n / 1024 / 1024).toFixed(1)} MiB`;
}

class ListView {
  /// `wasmModule`: a promise of the compiled decoder; `workerUrl`: the worker's script.
  constructor(wasmModule, workerUrl) {
    this.wasmModule = wasmModule;
    this.workerUrl = workerUrl;
    this.text = document.getElementById('list-text');
    this.file = document.getElementById('list-file');
    this.format = document.getElementById('list-format');
    this.save = document.getElementById('list-save');
    this.progress = document.getElementById('list-progress');
    this.status = document.getElementById('list-status');
    this.caption = document.getElementById('list-caption');
    this.rows = document.querySelector('#list-table tbody');
    this.worker = null;
    this.source = null;
    this.saveUrl = null;

    document.getElementById('list-decode').addEventListener('click', () => {
      this.start({text: this.text.value, name: 'vins'});
    });
    this.file.addEventListener('change', () => {
      const file = this.file.files[0];
      if (file) this.start({file, name: file.name.replace(/\.[^.]*$/, '') || 'vins'});
      this.file.value = '';  // the same file opened again decodes again
    });
    // The saved file is made in the chosen format: a change decodes the same input again.
    this.format.addEventListener('change', () => {
      if (this.source) this.start(this.source);
    });
  }

  async start(source) {
    this.source = source;
    if (this.worker) this.worker.terminate();
    this.clearSave();
    this.rows.replaceChildren();
    this.caption.textContent = '';
    this.progress.value = 0;
    this.shown = 0;
    if (source.file && source.file.size === 0) {
      this.say(`The file "${source.file.name}" is empty: there is no VIN in it.`);
    } else {
      this.say(source.file ? `Reading "${source.file.name}"…` : 'Decoding…');
    }
    const format = this.format.value;
    const worker = new Worker(this.workerUrl);
    this.worker = worker;
    worker.onmessage = ({data}) => {
      if (worker === this.worker) this.receive(data, source, format);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker === this.worker) this.say(`The list could not be decoded: ${event.message}`);
    };
    worker.postMessage({
      module: await this.wasmModule,
      file: source.file,
      text: source.file ? undefined : source.text,
      format,
      tableLimit: TABLE_ROWS,
    });
  }

  receive(message, source, format) {
    switch (message.type) {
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
      case 'error':
        this.say(`The list could not be decoded: ${message.message}`);
        break;
    }
  }

  addRows(rows) {
    const fragment = document.createDocumentFragment();
    for (const row of rows) {
      const line = document.createElement('tr');
      for (const value of Object.values(row)) {
        const cell = document.createElement('td');
        cell.textContent = visibleText(value);
        line.append(cell);
      }
      fragment.append(line);
    }
    this.rows.append(fragment);
    this.shown += rows.length;
  }

  finish({entries, unmapped, blob}, source, format) {
    this.progress.value = 1;
    const name = `${source.name}-decoded${SAVE_EXTENSIONS[format]}`;
    this.saveUrl = URL.createObjectURL(blob);
    this.save.href = this.saveUrl;
    this.save.download = name;
    this.save.setAttribute('aria-disabled', 'false');
    this.save.textContent = `Save ${name} (${byteSize(blob.size)})`;
    this.caption.textContent = entries > this.shown ?
      `The first ${count(this.shown, 'VIN', 'VINs')} of ${entries.toLocaleString('en-US')}; ` +
      'the saved file has them all.' : '';

    const said = [];
    if (source.file && source.file.size === 0) {
      said.push(`The file "${source.file.name}" is empty: there is no VIN in it.`);
    } else if (entries === 0) {
      said.push('There is no VIN in the input: every line is empty or blank.');
    } else {
      said.push(`Decoded ${count(entries, 'VIN', 'VINs')}.`);
    }
    if (unmapped > 0) {
      said.push(`${count(unmapped, 'character', 'characters')} outside Windows-1252 ` +
                'became "?", as the window takes them.');
    }
    this.say(said.join(' '));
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
