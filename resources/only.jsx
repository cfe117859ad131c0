// Opens a library picture in the image editor and keeps a layered copy of
// it beside the picture, where the library's picture replacement looks.
#target photoshop
var picture = new File("#filename#");
var layered = new File("#psd#");
if (layered.exists) {
    app.open(layered);
} else if (picture.exists) {
    var doc = app.open(picture);
    var options = new PhotoshopSaveOptions();
    options.layers = true;
    doc.saveAs(layered, options, true);
}
