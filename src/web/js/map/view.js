// The map's canvas: the cells in their palette colours, scaled up without
// smoothing from a picture of one pixel a cell, and the markers' cells over
// them as the module draws them. A change repaints only the cells it
// changed; a stroke under way paints its cells before the module has them.

export class MapView {
  constructor({ canvas, width, height, palette }) {
    this.canvas = canvas;
    this.width = width;
    this.height = height;
    this.palette = palette;
    this.zoom = 1;
    this.k = 1; // backing pixels a CSS pixel
    this.showMarkers = true;
    this.terrain = document.createElement('canvas');
    this.terrain.width = width;
    this.terrain.height = height;
    this.tiles = document.createElement('canvas');
    this.tileCells = []; // the cells the tiles are of, in order
    this.tileAt = new Map(); // cell -> tile index
  }

  get scale() {
    return this.zoom * this.k;
  }

  // The whole map, RGBA at one pixel a cell.
  setTerrain(rgba) {
    const data = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength);
    this.terrain.getContext('2d').putImageData(new ImageData(data, this.width, this.height), 0, 0);
  }

  // The marker cells as the module draws them at this zoom: {cells, rgba},
  // tiles one under the other.
  setTiles({ cells, rgba }) {
    this.tileCells = cells;
    this.tileAt = new Map(cells.map((c, i) => [c, i]));
    const z = this.zoom;
    if (!cells.length) return;
    this.tiles.width = z;
    this.tiles.height = z * cells.length;
    const data = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength);
    this.tiles.getContext('2d').putImageData(new ImageData(data, z, z * cells.length), 0, 0);
  }

  setZoom(zoom, k) {
    this.zoom = zoom;
    this.k = k;
    const w = this.width * zoom * k;
    const h = this.height * zoom * k;
    if (this.canvas.width !== w || this.canvas.height !== h) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
  }

  context() {
    const ctx = this.canvas.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    return ctx;
  }

  // The canvas back to the map as it is (a stroke's preview undone).
  draw() {
    const z = this.scale;
    const ctx = this.context();
    ctx.drawImage(this.terrain, 0, 0, this.width * z, this.height * z);
    if (this.showMarkers) for (let i = 0; i < this.tileCells.length; i++) this.drawTile(ctx, i);
  }

  drawTile(ctx, i) {
    const z = this.scale;
    const c = this.tileCells[i];
    const x = c % this.width;
    const y = Math.floor(c / this.width);
    ctx.drawImage(this.tiles, 0, i * this.zoom, this.zoom, this.zoom, x * z, y * z, z, z);
  }

  // Cells in code's colour on the canvas alone: a stroke's preview.
  paint(cells, code) {
    const colour = this.palette[code];
    if (!colour) return;
    const z = this.scale;
    const ctx = this.context();
    ctx.fillStyle = colour;
    for (const c of cells) ctx.fillRect((c % this.width) * z, Math.floor(c / this.width) * z, z, z);
  }

  // A delta's cells, {cell, code}, into the picture and onto the canvas.
  // Whether any lies under a marker, whose tile must then be drawn anew.
  update(mapCells) {
    const t = this.terrain.getContext('2d');
    const z = this.scale;
    const ctx = this.context();
    let underMarker = false;
    for (const { cell, code } of mapCells) {
      const x = cell % this.width;
      const y = Math.floor(cell / this.width);
      const colour = this.palette[code] || '#000000';
      t.fillStyle = colour;
      t.fillRect(x, y, 1, 1);
      ctx.fillStyle = colour;
      ctx.fillRect(x * z, y * z, z, z);
      if (this.tileAt.has(cell)) underMarker = true;
    }
    return underMarker;
  }
}
